#pragma once

#include "cartridge/connector.hpp"

/// Boards whose registers drive the bank lines directly.
namespace trevane::cartridge::kaiser {

/// Mapper 525: 16 KiB of PRG and eight CHR banks of 1 KiB.
class Ks7021A final : public Saved<Ks7021A> {
public:
    Ks7021A(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_last_prg(16); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xF000) == 0x8000) b.map_prg(0, 16, value >> 1 & 7);
        else if ((address & 0xF000) == 0x9000) b.set_mirroring(horizontal_if(bit(value, 0)));
        else if ((address & 0xFFF8) == 0xB000) b.map_chr(address & 7, 1, value);
        else b.base_cpu_write(address, value);
    }
};

/// Mapper 309: 8 KiB switched at $8000.
class Whirlwind309 final : public Saved<Whirlwind309> {
public:
    Whirlwind309(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_prg(1, 8, 13);
        b.map_prg(2, 16, 7);
        b.map_chr(0, 8, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE000) {
        case 0x8000: return b.map_prg(0, 8, value & 0x0F);
        case 0xE000: return b.set_mirroring(horizontal_if(bit(value, 3)));
        default: b.base_cpu_write(address, value);
        }
    }
};

/// Mapper 346: two banks of 32 KiB, each chosen by a write to an address of its own.
class Ks7012 final : public Saved<Ks7012> {
public:
    Ks7012(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(1, 0); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address) {
        case 0xE0A0: return b.map_prg(0, 32, 0);
        case 0xEE36: return b.map_prg(0, 32, 1);
        default: b.base_cpu_write(address, value);
        }
    }
};

/// Mapper 312: UNROM with its latch at $6000, and mirroring where the latch was.
class Ks7013B final : public Saved<Ks7013B> {
public:
    Ks7013B(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_prg_16_16(0, 7);
        b.map_chr(0, 8, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) b.set_mirroring(horizontal_if(bit(value, 0)));
        else if (address >= 0x6000) b.map_prg(0, 16, value & 7);
    }
};

/// Mapper 521: UNROM with its latch at $5020.
class Board521 final : public Saved<Board521> {
public:
    Board521(const RomImage& image, Ticks cycle) : Saved(image, cycle), last(b.prg.size() - 16 * KiB) {
        b.map_prg(0, 16, 0);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address < 0xC000) return b.base_cpu_read(address);
        if (b.prg.empty()) return std::nullopt;
        return b.prg[b.prg.wrap(last + (address & 0x3FFF))];
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xF030) == 0x5020) b.map_prg(0, 16, value & 0x0F);
        else b.base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, fixed(last)); }

private:
    i64 last; ///< Where the last 16 KiB of ROM begin.
};

/// Mapper 326: three PRG banks of 8 KiB, eight CHR banks of 1 KiB and a page register for each nametable.
class Contra326 final : public Saved<Contra326> {
public:
    Contra326(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_last_prg(8); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        const unsigned index = address & 0x0F;
        if (!bit(address, 4)) {
            if (address < 0xE000) b.map_prg(address >> 13 & 3, 8, value);
        } else if (index < 8) b.map_chr(index, 1, value);
        else if (index < 12) pages[index - 8] = value & 1;
    }

    std::optional<bool> ciram_a10(u16 address) override { return pages[address >> 10 & 3] != 0; }

    void record(auto& r) { r(b, pages); }

private:
    std::array<u8, 4> pages = {0, 0, 1, 1};
};

} // namespace trevane::cartridge::kaiser
