#pragma once

#include "cartridge/banked.hpp"

namespace trevane::cartridge::multiasic {

/// The outer-bank registers of a multicart that hosts complete mapper chips. Each hosted chip carries a copy, and
/// passes every bank that it asks for through it. PRG banks are of 8 KiB and CHR banks of 1 KiB.
struct Host {
    struct Hsk007 {
        u8 submapper = 0;
        u8 mode_register = 0;
        u8 outer = 0;
        bool jy = false;

        /// The 256 KiB block of CHR.
        u64 hsk007_high_chr() const { return (mode_register & 2) | bit(mode_register, submapper == 0 ? 0 : 2); }

        u64 prg_bank(u64 inner, unsigned window) const;
        u64 chr_bank(u64 inner) const;
        void record(auto& r) { r(submapper, mode_register, outer, jy); }
    };

    struct Techline351 {
        std::array<u8, 3> registers = {};

        u64 prg_bank(u64 inner, unsigned window) const;
        u64 chr_bank(u64 inner) const;
        void record(auto& r) { r(registers); }
    };

    struct Mindkids446 {
        u8 submapper = 0;
        u8 mask = 0;
        u16 outer = 0;
        u8 flags = 0;
        u8 chr_outer = 0;

        u64 prg_bank(u64 inner, unsigned window) const;
        u64 chr_bank(u64 inner) const;
        void record(auto& r) { r(submapper, mask, outer, flags, chr_outer); }
    };

    u64 prg_bank(u64 inner, unsigned window) const;
    u64 chr_bank(u64 inner) const;
    void record(auto& r) { r(fixed_shape(board)); }

    std::variant<Hsk007, Techline351, Mindkids446> board;
};

/// `Banked::map_prg` and `Banked::map_chr` for a hosted chip.
void translate_prg(Banked& b, const Host& host, unsigned window, unsigned size_kib, i64 bank);
void translate_chr(Banked& b, const Host& host, unsigned first, unsigned count, i64 bank);

} // namespace trevane::cartridge::multiasic
