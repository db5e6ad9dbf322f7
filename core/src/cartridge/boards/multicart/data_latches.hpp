#pragma once

#include "cartridge/boards/multicart/latch.hpp"

/// Boards that latch the data of a write; its address at most chooses a latch or a mode.
namespace trevane::cartridge::multicart {

/// Mapper 15: the K-1029 of the 100-in-1 Contra Function 16.
class K1029 final : public Latched<K1029> {
public:
    K1029(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0, 0); }

    void latch(u16 address, u8 value) {
        enum Mode { Nrom32, Unrom, Nrom8, Nrom16 };
        const unsigned mode = address & 3, bank = value & 0x3F;
        if (mode == Unrom) map_unrom(b, bank);
        else if (mode == Nrom8)
            for (unsigned window = 0; window < 4; ++window) b.map_prg(window, 8, bank << 1 | bit(value, 7));
        else b.map_nrom(bank, mode == Nrom32);
        b.set_mirroring(horizontal_if(bit(value, 6)));
        protect_chr(b, mode == Nrom32 || mode == Nrom16);
    }

    void m2_gap(Ticks) override { latch(0, 0); }
};

/// Mapper 122: the JY043, with a latch for each pattern table.
class Jy043 final : public Latched<Jy043, PrgRam::ReadOnly> {
public:
    Jy043(const RomImage& image, Ticks cycle) : Latched(image, cycle) { b.map_prg(0, 32, 0); }

    void latch(u16 address, u8 value) { b.map_chr(4 * bit(address, 0), 4, value & 7); }
};

/// Mapper 226: the 76-in-1, with one latch at even addresses and one at odd.
class Latch226 final : public Latched<Latch226> {
public:
    Latch226(const RomImage& image, Ticks cycle) : Latched(image, cycle) { update(); }

    void latch(u16 address, u8 value) {
        regs[address & 1] = value;
        update();
    }

    void m2_gap(Ticks) override {
        regs = {};
        update();
    }

    void record(auto& r) { r(b, regs); }

private:
    void update() {
        b.map_nrom(bit(regs[1], 0) << 6 | bit(regs[0], 7) << 5 | (regs[0] & 0x1F), !bit(regs[0], 5));
        b.set_mirroring(vertical_if(bit(regs[0], 6)));
        protect_chr(b, bit(regs[1], 1));
    }

    std::array<u8, 2> regs = {};
};

/// Mapper 285: the A65AS. Submapper 1 moves the block up a bit, and the mirroring into its place.
class A65as final : public Latched<A65as> {
public:
    A65as(const RomImage& image, Ticks cycle) : Latched(image, cycle), high_block(image.info.submapper == 1) {
        latch(0, 0);
    }

    void latch(u16, u8 value) {
        const unsigned bank = (value >> (high_block ? 4 : 3) & 3) << 3 | (value & 7);
        if (bit(value, 6)) b.map_prg(0, 32, bank >> 1);
        else map_unrom(b, bank);
        if (bit(value, 7)) b.set_mirroring(single_screen(bit(value, 5)));
        else b.set_mirroring(horizontal_if(bit(value, high_block ? 3 : 5)));
    }

    void record(auto& r) { r(b, fixed(high_block)); }

private:
    bool high_block;
};

/// Mapper 299: four CNROM games.
class Latch299 final : public Latched<Latch299> {
public:
    Latch299(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0, 0); }

    void latch(u16, u8 value) {
        const unsigned game = value >> 4 & 3;
        b.map_whole(game, game << 2 | (value & 3));
        b.set_mirroring(vertical_if(bit(value, 7)));
    }
};

/// Mapper 319: the HP-898F, whose two latches ignore A15, and whose menu reads one pad.
class Hp898f final : public Multicart<Hp898f> {
public:
    Hp898f(const RomImage& image, Ticks cycle) : Multicart(image, cycle) {
        b.prg_ram_enabled = false;
        prg(0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address == 0x5FF0) return partly_driven(0, 0xBF);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0x6000) != 0x6000) return;
        if (bit(address, 2)) prg(value);
        else b.map_chr(0, 8, value >> 4);
    }

private:
    void prg(u8 value) {
        b.map_nrom((value >> 3 & 3) << 1 | bit(value, 5), bit(value, 6));
        b.set_mirroring(vertical_if(bit(value, 7)));
    }
};

/// Mapper 396: the YY850437C, eight UNROM games.
class Yy850437c final : public Latched<Yy850437c, PrgRam::ReadOnly> {
public:
    Yy850437c(const RomImage& image, Ticks cycle)
        : Latched(image, cycle), submapper(image.info.submapper), outer(submapper == 3 ? 7 : 0) {
        update();
    }

    void latch(u16 address, u8 value) {
        if (address < 0xC000 && (address >= 0xA000 || submapper == 3)) {
            outer = value & 7;
            b.set_mirroring(horizontal_if(value & (submapper == 0 ? 0x60 : submapper == 1 ? 0x40 : 0x20)));
        } else inner = value & 7;
        update();
    }

    void record(auto& r) { r(b, fixed(submapper), below(8, outer), below(8, inner)); }

private:
    void update() { map_unrom(b, outer << 3 | inner); }

    u8 submapper;
    u64 outer;
    u64 inner = 0;
};

/// Mapper 400: the 8-bit XMAS 2017, UNROM with a block of its own for either half.
class RetroUsb400 final : public Multicart<RetroUsb400> {
public:
    RetroUsb400(const RomImage& image, Ticks cycle) : Multicart(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0xC000) inner = value;
        else if ((address & 0xF83F) == 0x7000) low_outer = value >> 3;
        else if ((address & 0xF800) == 0x7800) {
            high_outer = value >> 3;
            b.set_mirroring(horizontal_if(bit(value, 5)));
        } else return;
        update();
    }

    void record(auto& r) { r(b, below(32, low_outer), below(32, high_outer), inner); }

private:
    void update() {
        b.map_prg_16_16(low_outer << 3 | (inner & 7), high_outer << 3 | 7);
        b.map_chr(0, 8, inner >> 5 & 3);
    }

    u8 low_outer = 0;
    u8 high_outer = 0x1F;
    u8 inner = 0;
};

/// Mapper 493: the Maxivision 30-in-1, sixteen blocks of 64 KiB of each ROM.
class Maxivision493 final : public Multicart<Maxivision493> {
public:
    Maxivision493(const RomImage& image, Ticks cycle) : Multicart(image, cycle) {
        b.set_mirroring(Mirroring::Vertical);
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x6000) return;
        if (address < 0x8000) outer = value & 0x0F;
        else inner = b.bus_conflict(address, value);
        update();
    }

    void record(auto& r) { r(b, below(16, outer), inner); }

private:
    void update() { b.map_whole(outer << 1 | (inner & 1), outer << 3 | (inner >> 4 & 7)); }

    u8 outer = 0;
    u8 inner = 0;
};

} // namespace trevane::cartridge::multicart
