#pragma once

#include "cartridge/boards/discrete.hpp"

/// Boards whose windows are all their state.
namespace trevane::cartridge::chinese {

/// Mapper 27: one bit chooses both a 4 KiB CHR bank for either pattern table and the single nametable.
class MiHunChe27 final : public Saved<MiHunChe27> {
public:
    MiHunChe27(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_prg(0, 32, 0);
        latch(0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) b.base_cpu_write(address, value);
        else latch(address == 0x8000 ? value & 1 : address & 1);
    }

private:
    void latch(unsigned page) {
        b.map_chr(0, 4, page);
        b.map_chr(4, 4, page);
        b.set_mirroring(single_screen(page));
    }
};

/// Mapper 107: one latch, whose PRG and CHR bits overlap.
class MagicDragon107 final : public discrete::Latched<MagicDragon107> {
public:
    MagicDragon107(const RomImage& image, Ticks cycle) : Latched(image, cycle, false) {}

    void latch(u8 value) { b.map_whole(value >> 1, value); }
};

/// Mapper 190: 16 KiB of PRG whose highest bank line is A14 of the write, and four CHR banks of 2 KiB.
class Zemina190 final : public Saved<Zemina190> {
public:
    Zemina190(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_prg_16_16(0, 0); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE000) {
        case 0x8000:
        case 0xC000: return b.map_prg(0, 16, bit(address, 14) << 3 | (value & 7));
        case 0xA000: return b.map_chr(2 * (address & 3), 2, value);
        default: return b.base_cpu_write(address, value);
        }
    }
};

/// Mapper 193: NTDEC's TC-112, with its registers where RAM would be.
class Tc112 final : public Saved<Tc112> {
public:
    Tc112(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_last_prg(8, 3);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE007) {
        case 0x6000: return b.map_chr(0, 4, value >> 2);
        case 0x6001: return b.map_chr(4, 2, value >> 1);
        case 0x6002: return b.map_chr(6, 2, value >> 1);
        case 0x6003: return b.map_prg(0, 8, value & 0x0F);
        case 0x6004: return b.set_mirroring(horizontal_if(bit(value, 0)));
        }
    }
};

/// Mapper 240: a PRG and a CHR nibble, latched below the RAM.
class Latch240 final : public Saved<Latch240> {
public:
    Latch240(const RomImage& image, Ticks cycle) : Saved(image, cycle) { latch(0); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (is_4100(address) || (address & 0xE800) == 0x4800) latch(value);
        else b.base_cpu_write(address, value);
    }

private:
    void latch(u8 value) { b.map_whole(value >> 4, value & 0x0F); }
};

/// Mapper 244: the bank is the place of the write within one of the game's two tables.
class Decathlon244 final : public Saved<Decathlon244> {
public:
    Decathlon244(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        constexpr u16 PRG_TABLE = 0x8065, CHR_TABLE = 0x80A5, END = 0x80E5;
        if (address < PRG_TABLE) b.base_cpu_write(address, value);
        else if (address < CHR_TABLE) b.map_prg(0, 32, (address - PRG_TABLE) & 3);
        else if (address < END) b.map_chr(0, 8, (address - CHR_TABLE) & 7);
    }
};

} // namespace trevane::cartridge::chinese
