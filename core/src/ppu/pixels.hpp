#pragma once

/// The pixel multiplexer. Dots 2 to 257 of a visible line put out one pixel each.

#include "ppu/ppu.hpp"

namespace trevane {

inline bool Ppu::shows(u8 layer, u8 left_edge, u32 at) const {
    return (mux & layer) && (at >= 10 || (mux & left_edge));
}

inline void Ppu::pixel(u32 at) {
    using namespace ppu;
    u32 index = shows(MASK_BACKGROUND, MASK_LEFT_BACKGROUND, at) ? shifters.pixel(x) : 0;
    const u8 sprite = sprite_line[u8(dot - 2)];
    if (sprite && shows(MASK_SPRITES, MASK_LEFT_SPRITES, at)) {
        const bool opaque = index & 3;
        if (opaque && (sprite & PIXEL_OF_SPRITE0) && at != 257) status |= STATUS_SPRITE0_HIT;
        if (!opaque || !(sprite & SPRITE_BEHIND)) index = sprite & PIXEL_PALETTE_INDEX;
    }
    set_pixel(shades[index]);
}

/// With rendering off, a `v` that points into the palette selects the colour.
inline void Ppu::backdrop_pixel() {
    if (!visible() || !ppu::between(dot, 2, 257)) return;
    set_pixel(v.in_palette() ? shade_of(palette[ppu::palette_index(v.bits)]) : shades[0]);
}

inline void Ppu::set_pixel(Shade shade) {
    const u32 index = line * WIDTH + dot - 2;
    picture[index] = shade.colour;
    prev_pixel = std::exchange(last_pixel, {index, time, shade.value});
}

} // namespace trevane
