#pragma once

#include <array>

#include "types.hpp"

namespace trevane::ppu {

/// Each byte with its bit n moved to bit 4n.
inline constexpr auto SPREAD = [] {
    std::array<u32, 256> table = {};
    for (u32 byte = 0; byte < 256; ++byte)
        for (u32 n = 0; n < 8; ++n) table[byte] |= bit(byte, n) << 4 * n;
    return table;
}();

/// Two bit planes as eight pixels of one nibble each, the leftmost on top.
constexpr u32 interleave(u8 low, u8 high) { return SPREAD[low] + 2 * SPREAD[high]; }

/// The background's four 16-bit shift registers: two pattern planes and two palette bits. They always move
/// together, so they are kept interleaved, and a nibble is a pixel's palette index.
class Shifters {
public:
    u32 pixel(u8 fine_x) const { return nibbles << 4 * fine_x >> 60; }

    /// The high plane takes in ones, which show when a reload is missed.
    void shift(u8 palette) { nibbles = (nibbles << 4) + (palette * 4 + 0b10); }

    void reload(u8 low, u8 high, u8 palette) {
        nibbles = nibbles >> 32 << 32 | (interleave(low, high) + palette * 0x44444444u);
    }

    /// Saved apart: `bg_lo`, `bg_hi`, `at_lo`, `at_hi`.
    void record(auto& r) {
        std::array<u16, 4> planes = {};
        for (u32 n = 0; n < 64; ++n) planes[n % 4] |= bit(nibbles, n) << n / 4;
        r(planes);
        if (!r.loaded()) return;
        nibbles = 0;
        for (u32 n = 0; n < 64; ++n) nibbles |= u64{bit(planes[n % 4], n / 4)} << n;
    }

private:
    u64 nibbles = 0;
};

} // namespace trevane::ppu
