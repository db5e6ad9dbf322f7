#pragma once

#include <algorithm>

#include "cartridge/boards/mmc3_clones/clone.hpp"

/// Boards with pattern or nametable RAM of their own.
namespace trevane::cartridge::mmc3_clones {

/// Mapper 165: tiles $FD and $FE switch each pattern table between two registers, as on the MMC2. Bank 0 is RAM.
class Latched165 final : public Clone<Latched165> {
public:
    Latched165(const RomImage& image, Ticks cycle) : Clone(image, cycle), rom(image.chr) { update(); }

    void ppu_address(u16 address, Ticks time) override {
        base_ppu_address(address, time);
        const u16 tile = address & 0x2FF8;
        if (tile != 0x0FD0 && tile != 0x0FE8) return;
        latches[bit(address, 12)] = tile == 0x0FE8;
        map_pattern_tables();
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address >= 0x2000) return b.base_ppu_read(address);
        return (ram_half[address >> 12] ? chr_ram : rom)[b.chr_index(address)];
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000) b.base_ppu_write(address, value);
        else if (ram_half[address >> 12]) chr_ram.write(b.chr_index(address), value);
    }

    void update() {
        base_update();
        map_pattern_tables();
    }

    void record(auto& r) { r(b, m, latches, ram_half, rom, chr_ram); }

private:
    void map_pattern_tables() {
        map_half(0, m.registers[latches[0] ? 1 : 0] / 4);
        map_half(1, m.registers[latches[1] ? 4 : 2] / 4);
    }

    void map_half(unsigned half, u8 bank) {
        ram_half[half] = bank == 0 || rom.empty();
        for (unsigned i = 0; i < 4; ++i)
            b.chr_offsets[half * 4 + i] = ram_half[half] ? i * KiB : rom.wrap((bank * 4 + i) * KiB);
    }

    std::array<bool, 2> latches = {};
    std::array<bool, 2> ram_half = {};
    Memory rom;
    Memory chr_ram{4 * KiB};
};

/// Mapper 262: four nametables, and a latch at $4100 that gives each 2 KiB of CHR a ninth bank bit or swaps in RAM.
class SachenShero final : public Clone<SachenShero> {
public:
    SachenShero(const RomImage& image, Ticks cycle) : Clone(image, cycle) {
        b.four_screen = true;
        b.vram = Memory(4 * KiB);
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (is_4100(address)) return partly_driven(0, 0x7F); // A jumper.
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!is_4100(address)) return base_cpu_write(address, value);
        high = value;
        update();
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address < 0x2000 && high & CHR_RAM) return chr_ram[address];
        return b.base_ppu_read(address);
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000) b.base_ppu_write(address, value);
        else if (high & CHR_RAM) chr_ram.write(address, value);
    }

    i64 chr_bank(unsigned window, i64 inner) const {
        static constexpr std::array<u8, 4> NINTH_BIT = {3, 2, 0, 1};
        return bit(high, NINTH_BIT[window / 2]) << 8 | inner;
    }

    void record(auto& r) { r(b, m, high, chr_ram); }

private:
    static constexpr u8 CHR_RAM = 0x40;

    u8 high = 0;
    Memory chr_ram{8 * KiB};
};

/// Mapper 512: a mode at $4100 turns on four nametables (1) or CHR RAM (2 and 3). The PRG RAM is always on.
class Zhongguo512 final : public Clone<Zhongguo512> {
public:
    Zhongguo512(const RomImage& image, Ticks cycle)
        : Clone(image, cycle), chr_ram(std::max(image.info.chr_ram + image.info.chr_nvram, 8 * KiB)) {
        b.vram = Memory(4 * KiB);
        b.fit_open_prg_ram();
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (is_4100(address)) {
            mode = value & 3;
            b.four_screen = mode == 1;
        } else if ((address & 0xE001) == 0xA000) b.set_mirroring(horizontal_if(bit(value, 0)));
        else base_cpu_write(address, value);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address < 0x2000 && mode & CHR_RAM) return chr_ram[b.chr_index(address)];
        return b.base_ppu_read(address);
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000) b.base_ppu_write(address, value);
        else if (mode & CHR_RAM) chr_ram.write(b.chr_index(address), value);
    }

    void ram_protect(u8) {}

    void record(auto& r) { r(b, m, below(4, mode), chr_ram); }

private:
    static constexpr u8 CHR_RAM = 0x02;

    u8 mode = 0;
    Memory chr_ram;
};

/// Mapper 513: 32 KiB of battery-backed CHR RAM. The two highest CHR lines choose among three PRG chips of 512 KiB,
/// except for the fixed banks, which are always in the first.
class Board513 final : public Clone<Board513> {
public:
    Board513(const RomImage& image, Ticks cycle) : Clone(image, cycle) {
        b.replace_chr_with_ram(32 * KiB);
        update();
    }

    std::optional<Bytes> battery_ram() const override { return b.battery_backed(b.chr); }

    void restore(ByteSpan data) override { b.chr.copy_from(data); }

    i64 prg_bank(unsigned, i64 inner) const {
        if (inner >= b.prg_banks(8) - 2) return 0x3E | (inner & 1);
        return std::min(first_chr_register() >> 6, 2) << 6 | (inner & 0x3F);
    }
};

} // namespace trevane::cartridge::mmc3_clones
