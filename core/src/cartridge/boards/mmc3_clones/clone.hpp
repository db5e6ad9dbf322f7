#pragma once

#include "cartridge/boards/mmc3/core.hpp"

namespace trevane::cartridge::mmc3_clones {

/// An MMC3 with logic between its bank outputs and the ROMs. `prg_bank` and `chr_bank` are that logic: they answer
/// the 8 KiB or 1 KiB bank that a window shows when the chip asks for `inner`.
template <class Board>
class Clone : public mmc3::Mmc3Like<Board> {
public:
    using mmc3::Mmc3Like<Board>::Mmc3Like;

    i64 prg_bank(unsigned /*window*/, i64 inner) const { return inner; }
    i64 chr_bank(unsigned /*window*/, i64 inner) const { return inner; }

    void map_prg(unsigned window, i64 bank) { this->b.map_prg(window, 8, this->self().prg_bank(window, bank)); }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        for (unsigned i = 0; i < count; ++i)
            this->b.map_chr(first + i, 1, this->self().chr_bank(first + i, bank * count + i));
    }

protected:
    /// The register behind pattern address $0000, whose spare outputs some boards use as PRG address lines.
    u8 first_chr_register() const { return this->m.registers[this->m.chr_inverted() ? 2 : 0]; }
};

/// A clone whose own registers hang on the chip's PRG RAM select, so that $A001 opens and closes them even where
/// no RAM is fitted.
template <class Board>
class GatedClone : public Clone<Board> {
public:
    using Clone<Board>::Clone;

    void ram_protect(u8 value) {
        ram_control = value;
        this->base_ram_protect(value);
    }

protected:
    bool ram_selected() const { return bit(ram_control, 7); }
    bool ram_writable() const { return (ram_control & 0xC0) == 0x80; }

    u8 ram_control = 0x80;
};

/// The 8 KiB bank in `window` when a game without a mapper is shown: the 16 KiB bank twice, or the 32 KiB around
/// it.
constexpr i64 nrom_bank(unsigned window, i64 bank16, bool whole_32k) {
    return with_bits(bank16 * 2, whole_32k ? 3 : 1, window);
}

} // namespace trevane::cartridge::mmc3_clones
