/*
 * Turns register writes into PRG and CHR banks, mirroring and, on some boards, CHR write
 * protection. Writes land in small register fields and the whole mapping is then rebuilt from all
 * of them, so a block set by the menu and a bank set by the game combine in whichever order they
 * arrive. Three boards get their writes through Latched, which passes on only those to
 * $8000-$FFFF; the other three override cpu_write because they also have registers below $8000.
 * Each constructor ends by building the mapping, so the initial register values take effect before
 * the first write.
 */
#pragma once

#include "cartridge/boards/multicart/latch.hpp"

/// Boards on which the menu sets a block and a mode, and the game keeps a latch of its own.
namespace trevane::cartridge::multicart {

/// Mapper 57: the GK 6-in-1. The first register doubles as a CNROM game's latch.
class Gk57 final : public Latched<Gk57> {
public:
    Gk57(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0, 0); }

    void latch(u16 address, u8 value) {
        regs[bit(address, 11)] = value;
        b.map_nrom(regs[1] >> 5, bit(regs[1], 4));
        // The low two bits come from regs[0] unless its D7 is set, which leaves all three to
        // regs[1]; D6 adds 8. With regs[0] = 0x42 and regs[1] = 0x05 the bank is 8 | 4 | 2 = 14.
        b.map_chr(0, 8, bit(regs[0], 6) << 3 | with_bits(regs[1] & 7, bit(regs[0], 7) ? 0 : 3, regs[0]));
        b.set_mirroring(horizontal_if(bit(regs[1], 3)));
    }

    void record(auto& r) { r(b, regs); }

private:
    std::array<u8, 2> regs = {};
};

/// Mapper 221: the N625092, whose two registers take the address.
class N625092 final : public Latched<N625092> {
public:
    N625092(const RomImage& image, Ticks cycle) : Latched(image, cycle) { update(); }

    // Stores the whole address, A15 included, and leaves it to update() to pick out the bits that
    // matter.
    void latch(u16 address) {
        (address < 0xC000 ? mode : inner) = address;
        update();
    }

    void record(auto& r) { r(b, mode, inner); }

private:
    void update() {
        // Bits 3 and 6 of the mode both set bit 1 of the block. A write to $8146 gives block 1 | 2
        // = 3, an UNROM game in banks 24 to 31 with bank 31 fixed at $C000.
        const unsigned block = (mode >> 2 & 7) | bit(mode, 6) << 1 | bit(mode, 9) << 3;
        const unsigned bank = block << 3 | (inner & 7);
        if (bit(mode, 1) && bit(mode, 8)) map_unrom(b, bank);
        else b.map_nrom(bank, bit(mode, 1));
        b.set_mirroring(horizontal_if(bit(mode, 0)));
        protect_chr(b, bit(inner, 3));
    }

    u16 mode = 0;
    u16 inner = 0;
};

/// Mapper 289: the 60311C. Its registers read back as two jumpers.
class Champion289 final : public Multicart<Champion289> {
public:
    Champion289(const RomImage& image, Ticks cycle) : Multicart(image, cycle) {
        b.prg_ram_enabled = false;
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return partly_driven(0, 0xFC);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x6000) return;
        if (address >= 0x8000) latch = value;
        else (bit(address, 0) ? outer : mode) = value;
        update();
    }

    void record(auto& r) { r(b, mode, outer, latch); }

private:
    void update() {
        // Bit 0 of the mode overrides the latch here, putting the last bank of the block in both
        // halves. With outer = 0x0A and latch = 3, mode 2 maps banks 11 and 15, and mode 3 maps 15
        // twice.
        if (bit(mode, 1)) map_unrom(b, with_bits(outer, 7, bit(mode, 0) ? 7 : latch));
        else b.map_nrom(outer, bit(mode, 0));
        b.set_mirroring(horizontal_if(bit(mode, 3)));
        protect_chr(b, bit(mode, 2));
    }

    u8 mode = 0;
    u8 outer = 0;
    u8 latch = 0;
};

/// Mapper 314: the 64-in-1 No Repeat. Boards with CHR RAM have only the first two registers.
class NoRepeat314 final : public Multicart<NoRepeat314> {
public:
    // With CHR RAM the mask drops A1, so a write aimed at regs[2] lands in regs[0], and regs[2]
    // keeps its initial 0.
    NoRepeat314(const RomImage& image, Ticks cycle)
        : Multicart(image, cycle), register_mask(has_chr_ram(b) ? 1 : 3) {
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) latch = value;
        else if (in_5000_page(address)) regs[address & register_mask] = value;
        else return b.base_cpu_write(address, value);
        update();
    }

    void record(auto& r) { r(b, regs, fixed(register_mask), latch); }

private:
    void update() {
        const unsigned bank = bit(regs[0], 0) << 7 | (regs[1] & 0x3F) << 1 | bit(regs[1], 6);
        if (bit(regs[0], 7)) b.map_nrom(bank, bit(regs[1], 7));
        else map_unrom(b, with_bits(bank, 7, latch));
        b.map_chr(0, 8, (regs[2] & 0x0F) << 2 | (regs[0] >> 1 & 3));
        b.set_mirroring(horizontal_if(bit(regs[0], 5)));
    }

    // These values start the board in NROM mode with bank 3 << 1 | 1 = 7 in both halves; zeroes
    // would select UNROM with bank 0 at $8000.
    std::array<u8, 4> regs = {0x80, 0x43, 0, 0};
    u16 register_mask;
    u8 latch = 0;
};

/// Mapper 332: the WS-1001, for NROM games and for CNROM games of two sizes.
class Ws332 final : public Multicart<Ws332> {
public:
    Ws332(const RomImage& image, Ticks cycle) : Multicart(image, cycle) {
        b.prg_ram_enabled = false;
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x6000) return;
        (address >= 0x8000 ? latch : regs[address & 1]) = value;
        update();
    }

    void record(auto& r) { r(b, regs, latch); }

private:
    void update() {
        // Indexed by bits 4 and 5 of regs[1]: the game's latch switches four banks, two or none.
        // With regs[0] = 0x40, regs[1] = 0x26 and latch = 3, only bit 0 is latched, so the CHR
        // bank is 8 | 7 = 15.
        constexpr std::array<u8, 4> LATCHED_CHR_BITS = {3, 3, 1, 0};
        const unsigned half = bit(regs[0], 6) << 3;
        b.map_nrom(half | (regs[0] & 7), !bit(regs[0], 3));
        b.map_chr(0, 8, half | with_bits(regs[1] & 7, LATCHED_CHR_BITS[regs[1] >> 4 & 3], latch));
        b.set_mirroring(horizontal_if(bit(regs[0], 4)));
    }

    std::array<u8, 2> regs = {};
    u8 latch = 0;
};

/// Mapper 389: Caltron's 9-in-1, whose three registers take the address.
class Caltron389 final : public Latched<Caltron389, PrgRam::ReadOnly> {
public:
    Caltron389(const RomImage& image, Ticks cycle) : Latched(image, cycle) { update(); }

    void latch(u16 address) {
        (address < 0x9000 ? outer : address < 0xA000 ? mode : inner) = address;
        update();
    }

    void record(auto& r) { r(b, outer, mode, inner); }

private:
    void update() {
        const unsigned block = (outer >> 4 & 7) << 2;
        // The fixed bank ends a 64 KiB block, so map_unrom, which works in 128 KiB, does not fit.
        // With outer = 0x8020 and inner = 0xA005, banks 9 and 11 are mapped.
        if (bit(mode, 1)) b.map_prg_16_16(block | (inner >> 2 & 3), block | 3);
        else b.map_prg(0, 32, outer >> 3 & 0x0F);
        b.map_chr(0, 8, (mode >> 3 & 7) << 2 | (inner & 3));
        b.set_mirroring(horizontal_if(bit(outer, 0)));
    }

    u16 outer = 0;
    u16 mode = 0;
    u16 inner = 0;
};

} // namespace trevane::cartridge::multicart
