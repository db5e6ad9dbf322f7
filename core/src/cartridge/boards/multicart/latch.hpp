#pragma once

#include "cartridge/connector.hpp"

/// What the latch multicarts have in common. Their PRG banks are counted in 16 KiB unless a size is given.
namespace trevane::cartridge::multicart {

inline void map_both_16(Banked& b, i64 bank) { b.map_prg_16_16(bank, bank); }

/// An UNROM game: `bank` at $8000, and the last bank of its 128 KiB block at $C000.
inline void map_unrom(Banked& b, i64 bank) { b.map_prg_16_16(bank, bank | 7); }

inline bool has_chr_ram(const Banked& b) { return b.image.chr.empty(); }

/// Games made for CHR ROM may write to it by accident, which would spoil the copy that the menu has put in RAM.
inline void protect_chr(Banked& b, bool protect) { b.chr_writable = has_chr_ram(b) && !protect; }

/// Solder pads that the menu reads in place of the lowest address lines, to pick its list of games. All read as 0.
inline CpuRead read_through_pads(const Banked& b, u16 address, u16 pad_lines) {
    return b.base_cpu_read(address >= 0x8000 ? address & ~pad_lines : address);
}

/// The base of a `Board` that starts with its first 8 KiB of CHR in view.
template <class Board>
class Multicart : public Saved<Board> {
public:
    Multicart(const RomImage& image, Ticks cycle) : Saved<Board>(image, cycle) { this->b.map_chr(0, 8, 0); }
};

enum class PrgRam { Writable, ReadOnly };

/// A `Board` whose `latch` takes every write to the ROM: the address alone, or the address and the data.
template <class Board, PrgRam ram = PrgRam::Writable>
class Latched : public Multicart<Board> {
public:
    using Multicart<Board>::Multicart;

    void cpu_write(u16 address, u8 value, Ticks) final {
        if (address < 0x8000) {
            if (ram == PrgRam::Writable) this->b.base_cpu_write(address, value);
        } else if constexpr (requires(Board board) { board.latch(address); }) this->self().latch(address);
        else this->self().latch(address, value);
    }
};

} // namespace trevane::cartridge::multicart
