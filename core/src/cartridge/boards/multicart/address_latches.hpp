#pragma once

#include "cartridge/boards/multicart/latch.hpp"

/// Boards that latch the address of a write, and keep nothing but their windows.
namespace trevane::cartridge::multicart {

/// Mappers 58 and 213: up to eight games of 16 KiB, or half as many of 32.
class AddressLatch58 final : public Latched<AddressLatch58> {
public:
    AddressLatch58(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0); }

    void latch(u16 address) {
        b.map_nrom(address & 7, !bit(address, 6));
        b.map_chr(0, 8, address >> 3 & 7);
        b.set_mirroring(horizontal_if(bit(address, 7)));
    }
};

/// Mapper 61: 512 KiB of PRG. Only CHR ROM is banked, and submapper 1 has twice as much of it.
class Latch61 final : public Latched<Latch61> {
public:
    Latch61(const RomImage& image, Ticks cycle)
        : Latched(image, cycle), wide_chr(image.info.submapper == 1), rom_chr(!has_chr_ram(b)) {
        latch(0);
    }

    void latch(u16 address) {
        b.map_nrom((address & 0x0F) << 1 | bit(address, 5), !bit(address, 4));
        const unsigned chr = address >> 8 & 0x0F;
        if (rom_chr) b.map_chr(0, 8, wide_chr ? chr << 1 | bit(address, 6) : chr);
        b.set_mirroring(horizontal_if(bit(address, 7)));
    }

    void record(auto& r) { r(b, fixed(wide_chr), fixed(rom_chr)); }

private:
    bool wide_chr;
    bool rom_chr;
};

/// Mapper 62: the Super 700-in-1, which runs out of address lines and takes two CHR bits from the data.
class Super700 final : public Latched<Super700> {
public:
    Super700(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0, 0); }

    void latch(u16 address, u8 value) {
        b.map_nrom((address >> 8 & 0x3F) | (address & 0x40), !bit(address, 5));
        b.map_chr(0, 8, (address & 0x1F) << 2 | (value & 3));
        b.set_mirroring(horizontal_if(bit(address, 7)));
    }
};

/// Mapper 81: NTDEC's N715021, with the last 16 KiB fixed.
class Ntdec81 final : public Latched<Ntdec81, PrgRam::ReadOnly> {
public:
    Ntdec81(const RomImage& image, Ticks cycle) : Latched(image, cycle) { b.map_prg_16_16(0, b.prg_banks(16) - 1); }

    void latch(u16 address) {
        b.map_prg(0, 16, address >> 2 & 3);
        b.map_chr(0, 8, address & 3);
    }
};

/// Mapper 229: one number selects both ROMs. Only game 0 has 32 KiB.
class Latch229 final : public Latched<Latch229> {
public:
    Latch229(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0); }

    void latch(u16 address) {
        const unsigned game = address & 0x1F;
        b.map_nrom(game, game == 0);
        b.map_chr(0, 8, game);
        b.set_mirroring(horizontal_if(bit(address, 5)));
    }
};

/// Mapper 286: Benshieng's BS-5, four PRG windows of 8 KiB and four CHR windows of 2 KiB.
class Bs5 final : public Latched<Bs5> {
public:
    Bs5(const RomImage& image, Ticks cycle) : Latched(image, cycle) {
        for (unsigned window = 0; window < 4; ++window) {
            b.map_prg(window, 8, 0x0F);
            b.map_chr(2 * window, 2, 0x1F);
        }
        b.set_mirroring(Mirroring::Vertical);
    }

    void latch(u16 address) {
        const unsigned window = address >> 10 & 3;
        if (address < 0xA000) b.map_chr(2 * window, 2, address & 0x1F);
        else if (address < 0xC000 && bit(address, 4)) b.map_prg(window, 8, address & 0x0F);
    }
};

/// Mapper 290: Asder's NTD-03.
class Asder290 final : public Latched<Asder290> {
public:
    Asder290(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0); }

    void latch(u16 address) {
        b.map_nrom((address >> 11 & 0x0F) << 1 | bit(address, 6), !bit(address, 7));
        b.map_chr(0, 8, (address >> 8 & 3) << 3 | (address & 7));
        b.set_mirroring(horizontal_if(bit(address, 10)));
    }
};

/// Mapper 409: the DPCMcart, UNROM with twelve bank lines.
class DpcmCart409 final : public Latched<DpcmCart409, PrgRam::ReadOnly> {
public:
    DpcmCart409(const RomImage& image, Ticks cycle) : Latched(image, cycle) { b.map_last_prg(16); }

    void latch(u16 address) {
        if ((address & 0xF000) == 0xC000) b.map_prg(0, 16, address & 0x0FFF);
    }
};

/// Mapper 541: the LittleCom 160-in-1, whose latch lies in the upper half of the ROM.
class LittleCom541 final : public Latched<LittleCom541, PrgRam::ReadOnly> {
public:
    LittleCom541(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0xC000); }

    void latch(u16 address) {
        if (address < 0xC000) return;
        b.map_nrom(address >> 2 & 0x3F, !bit(address, 1));
        b.set_mirroring(vertical_if(bit(address, 0)));
    }
};

} // namespace trevane::cartridge::multicart
