#include "ppu/pixels.hpp"

#include <algorithm>

namespace trevane {
using namespace ppu;

namespace {

constexpr u16 PALETTE_VALUE = 0x3F;
constexpr u16 BLACK = 0x0F;

constexpr u8 greyed(u8 value, u8 mask) { return mask & MASK_GREYSCALE ? value & 0x30 : value; }

} // namespace

Ppu::Shade Ppu::shade_of(u8 value) const { return {u16((mask & MASK_EMPHASIS) << 1 | greyed(value, mask)), value}; }

/// Colour 0 of every palette is transparent, and shows the backdrop.
void Ppu::refresh_shades() {
    for (u32 index = 0; index < shades.size(); ++index) shades[index] = shade_of(palette[index % 4 ? index : 0]);
}

/// Greyscale and emphasis act at the very end of the pipeline, on pixels that are already chosen. For a dot before
/// the processor drives its value, the register takes greyscale from whatever was on the data bus.
void Ppu::tint_recent_pixels(u8 data_bus) {
    for (const RecentPixel& recent : {prev_pixel, last_pixel})
        if (recent.index >= 0 && recent.time == time - dot_ticks)
            picture[recent.index] = with_bits(picture[recent.index], PALETTE_VALUE, greyed(recent.value, data_bus));
    if (last_pixel.index >= 0 && last_pixel.time == time)
        picture[last_pixel.index] = shade_of(last_pixel.value).colour;
}

/// The PAL chips cover the top line and two pixels at each side.
void Ppu::blank_border() {
    const auto row = std::span(picture).subspan(line * WIDTH, WIDTH);
    std::ranges::fill(row.first(line == 0 ? WIDTH : 2), BLACK);
    std::ranges::fill(row.last(2), BLACK);
}

} // namespace trevane
