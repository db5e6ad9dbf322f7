#pragma once

#include "types.hpp"

namespace trevane::ppu {

/// The 15 bits that serve both as the address of $2007 and as the scroll position.
struct VramAddress {
    static constexpr u16 COARSE_X = 0x001F;
    static constexpr u16 COARSE_Y = 0x03E0;
    static constexpr u16 NAMETABLE_X = 0x0400;
    static constexpr u16 NAMETABLE_Y = 0x0800;
    static constexpr u16 FINE_Y = 0x7000;
    static constexpr u16 HORIZONTAL = NAMETABLE_X | COARSE_X;
    static constexpr u16 VERTICAL = FINE_Y | NAMETABLE_Y | COARSE_Y;

    u16 bits = 0;

    void set(u16 fields, u32 from) { bits = with_bits(bits, fields, from); }

    u16 on_bus() const { return bits & 0x3FFF; }
    u8 low_byte() const { return bits; }
    bool in_palette() const { return (bits & 0x3F00) == 0x3F00; }
    u32 fine_y() const { return bits >> 12; }

    u16 nametable_address() const { return 0x2000 | (bits & 0xFFF); }
    u16 attribute_address() const { return 0x23C0 | (bits & 0xC00) | (bits >> 4 & 0x38) | (bits >> 2 & 7); }

    /// An attribute byte covers four by four tiles, with two bits for each quarter.
    u8 palette_in(u8 attributes) const { return attributes >> ((bits >> 4 & 4) | (bits & 2)) & 3; }

    void increment_x() {
        if ((bits & COARSE_X) == COARSE_X) bits ^= HORIZONTAL;
        else ++bits;
    }

    /// Rows 30 and 31 hold the attributes: a scroll that starts there wraps without changing nametable.
    void increment_y() {
        const u32 row = (bits & COARSE_Y) >> 5;
        if (fine_y() < 7) bits += 0x1000;
        else if (row == 29) set(VERTICAL, ~bits & NAMETABLE_Y);
        else set(FINE_Y | COARSE_Y, (row + 1) % 32 << 5);
    }

    void record(auto& r) { r(below(0x8000, bits)); }
};

/// The first colour of each sprite palette is the same cell as that of the background palette below it.
constexpr u32 palette_index(u16 address) { return address & ((address & 3) == 0 ? 0x0F : 0x1F); }

} // namespace trevane::ppu
