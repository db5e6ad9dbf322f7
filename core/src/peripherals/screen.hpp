#pragma once

/// The television screen, as the devices that look at it or point at it see it.

#include "ppu/ppu.hpp"
#include "video.hpp"

namespace trevane::peripherals {

/// How bright a colour looks to a photocell, from 0 to 255.
constexpr double luma(const video::Rgb& rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

inline constexpr i64 PICTURE_WIDTH = Ppu::WIDTH, PICTURE_HEIGHT = Ppu::HEIGHT;

/// The palette index of a pixel that lies inside the picture.
constexpr u16 colour_at(std::span<const u16> picture, i64 x, i64 y) {
    return picture[x + PICTURE_WIDTH * y] & 0x1FF;
}

} // namespace trevane::peripherals
