#pragma once

/// The pixel multiplexer. Dots 2 to 257 of a visible line put out one pixel each.

#include "ppu/ppu.hpp"

namespace trevane {

inline bool Ppu::shows(u8 layer, u8 left_edge, u32 at) const {
    return (mux & layer) && (at >= 10 || (mux & left_edge));
}

/// The palette index that wins.
inline u32 Ppu::multiplex(u32 background, u8 sprite, u32 at) {
    using namespace ppu;
    if (!shows(MASK_BACKGROUND, MASK_LEFT_BACKGROUND, at)) background = 0;
    if (!sprite || !shows(MASK_SPRITES, MASK_LEFT_SPRITES, at)) return background;

    const bool opaque = background & 3;
    if (opaque && (sprite & PIXEL_OF_SPRITE0) && at != 257) status |= STATUS_SPRITE0_HIT;
    return opaque && (sprite & SPRITE_BEHIND) ? background : sprite & PIXEL_PALETTE_INDEX;
}

inline void Ppu::pixel(u32 at) { set_pixel(shades[multiplex(shifters.pixel(x), sprite_line[u8(dot - 2)], at)]); }

/// With rendering off, a `v` that points into the palette selects the colour.
inline Ppu::Shade Ppu::backdrop() const {
    return v.in_palette() ? shade_of(palette[ppu::palette_index(v.bits)]) : shades[0];
}

inline void Ppu::fill_backdrop() {
    if (visible() && ppu::between(dot, 2, 257)) set_pixel(backdrop());
}

inline void Ppu::set_pixel(Shade shade) {
    const u32 index = line * WIDTH + dot - 2;
    picture[index] = shade.colour;
    prev_pixel = last_pixel;
    last_pixel = {index, shade.value, time};
}

} // namespace trevane
