#pragma once

#include "types.hpp"

namespace trevane::ppu {

// $2000
inline constexpr u8 CTRL_STEP_32 = 0x04;
inline constexpr u8 CTRL_SPRITE_TABLE = 0x08;
inline constexpr u8 CTRL_BACKGROUND_TABLE = 0x10;
inline constexpr u8 CTRL_TALL_SPRITES = 0x20;
inline constexpr u8 CTRL_NMI = 0x80;

// $2001
inline constexpr u8 MASK_GREYSCALE = 0x01;
inline constexpr u8 MASK_LEFT_BACKGROUND = 0x02;
inline constexpr u8 MASK_LEFT_SPRITES = 0x04;
inline constexpr u8 MASK_BACKGROUND = 0x08;
inline constexpr u8 MASK_SPRITES = 0x10;
inline constexpr u8 MASK_RENDERING = MASK_BACKGROUND | MASK_SPRITES;
inline constexpr u8 MASK_EMPHASIS = 0xE0;

// $2002
inline constexpr u8 STATUS_OVERFLOW = 0x20;
inline constexpr u8 STATUS_SPRITE0_HIT = 0x40;
inline constexpr u8 STATUS_VBLANK = 0x80;
inline constexpr u8 STATUS_FLAGS = 0xE0;

// A sprite's attribute byte
inline constexpr u8 SPRITE_PALETTE = 0x03;
inline constexpr u8 SPRITE_BEHIND = 0x20;
inline constexpr u8 SPRITE_FLIP_X = 0x40;
inline constexpr u8 SPRITE_FLIP_Y = 0x80;

// A composed sprite pixel, beside `SPRITE_BEHIND`
inline constexpr u8 PIXEL_PALETTE_INDEX = 0x1F;
inline constexpr u8 PIXEL_OF_SPRITE0 = 0x40;

constexpr bool between(u32 value, u32 first, u32 last) { return value >= first && value <= last; }

/// Both fetch units repeat every eight dots: four accesses, each a dot for the address and a dot for the data.
constexpr u32 fetch_phase(u32 dot) { return (dot - 1) % 8; }

} // namespace trevane::ppu
