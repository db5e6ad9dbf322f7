#pragma once

#include <algorithm>

#include "cartridge/boards/mmc3_clones/clone.hpp"

/// The other multicarts: each chooses its game in a way of its own.
namespace trevane::cartridge::mmc3_clones {

/// Mapper 205: a two-bit block number at $6000-$7FFF. Blocks 0 and 1 are 256 KiB wide and overlap.
class Jc016 final : public Clone<Jc016> {
public:
    Jc016(const RomImage& image, Ticks cycle) : Clone(image, cycle) {
        b.prg_ram_enabled = false;
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!in_ram_window(address)) return base_cpu_write(address, value);
        block = value & 3;
        update();
    }

    i64 prg_bank(unsigned, i64 inner) const { return block << 4 | (inner & (block < 2 ? 0x1F : 0x0F)); }
    i64 chr_bank(unsigned, i64 inner) const { return block << 7 | (inner & (block < 2 ? 0xFF : 0x7F)); }

    void record(auto& r) { r(b, m, below(4, block)); }

private:
    u64 block = 0;
};

/// Mapper 260: mode, PRG base and CHR base at $5000-$5002. Modes 0-3 are MMC3, 4 and 5 NROM, 6 and 7 CNROM.
class Hpxx260 final : public Clone<Hpxx260> {
public:
    Hpxx260(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address == 0x5000) return partly_driven(0, 0xFC); // Two jumpers.
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_5000_page(address) && (address & 3) != 3 && !(outer[0] & LOCK)) {
            outer[address & 3] = value;
            update();
        } else if (address >= 0x8000) {
            cnrom_latch = value;
            if (outer[0] & DISCRETE) {
                b.set_mirroring(horizontal_if(bit(value, 2)));
                update();
            }
        }
        base_cpu_write(address, value);
    }

    i64 prg_bank(unsigned window, i64 inner) const {
        if (outer[0] & DISCRETE) return nrom_bank(window, outer[1], (outer[0] & 3) != 0);
        return with_bits<i64>(outer[1] * 2, outer[0] & PRG_128K ? 0x0F : 0x1F, inner);
    }

    i64 chr_bank(unsigned window, i64 inner) const {
        static constexpr std::array<u8, 4> LATCHED_BITS = {0, 0, 1, 3};
        if (outer[0] & DISCRETE) return with_bits(outer[2], LATCHED_BITS[outer[0] & 3], cnrom_latch) * 8 + window;
        return with_bits<i64>(outer[2] * 8, outer[0] & CHR_128K ? 0x7F : 0xFF, inner);
    }

    void record(auto& r) { r(b, m, outer, cnrom_latch); }

private:
    static constexpr u8 CHR_128K = 0x01, PRG_128K = 0x02, DISCRETE = 0x04, LOCK = 0x80; // outer[0]

    std::array<u8, 3> outer = {};
    u8 cnrom_latch = 0;
};

/// Mapper 313: four games and no menu. Each reset moves on to the next.
class ResetTxRom final : public Clone<ResetTxRom> {
public:
    ResetTxRom(const RomImage& image, Ticks cycle) : Clone(image, cycle), sizes(sizes_of(image.info.submapper)) {
        update();
    }

    void m2_gap(Ticks) override {
        game = (game + 1) & 3;
        update();
    }

    i64 prg_bank(unsigned, i64 inner) const {
        const i64 total = b.prg_banks(8);
        if (inner >= total - 2) inner -= total; // The fixed banks count back from the end of the game.
        if (game == 0) return modulo(inner, sizes[FIRST_PRG] * 16);
        return (sizes[FIRST_PRG] + sizes[LATER_PRG] * (game - 1)) * 16 + modulo(inner, sizes[LATER_PRG] * 16);
    }

    i64 chr_bank(unsigned, i64 inner) const { return game * sizes[CHR] * 128 + modulo(inner, sizes[CHR] * 128); }

    void record(auto& r) { r(b, m, fixed(sizes), below(4, game)); }

private:
    using Sizes = std::array<u64, 3>; ///< Of one game, in units of 128 KiB.
    static constexpr unsigned FIRST_PRG = 0, LATER_PRG = 1, CHR = 2;

    static Sizes sizes_of(u8 submapper) {
        switch (submapper) {
        case 1: return {2, 2, 1};
        case 2: return {1, 1, 2};
        case 3: return {2, 2, 2};
        case 4: return {2, 1, 1};
        default: return {1, 1, 1};
        }
    }

    Sizes sizes;
    u64 game = 0;
};

/// Mapper 334: a 32 KiB bank register at $6000 and a jumper at $6002, both opened through $A001.
class Multicart334 final : public Clone<Multicart334> {
public:
    Multicart334(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if ((address & 0xE003) == 0x6002 && registers_open) return partly_driven(0, 0xFE);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE003) != 0x6000) return base_cpu_write(address, value);
        if (!registers_open) return;
        bank32 = value >> 1 & 3;
        update();
    }

    void ram_protect(u8 value) { registers_open = (value & 0xC0) == 0x80; }
    i64 prg_bank(unsigned window, i64) const { return bank32 * 4 + window; }

    void record(auto& r) { r(b, m, bank32, registers_open); }

private:
    u64 bank32 = 0;
    bool registers_open = false;
};

/// Mapper 516: A4 turns a write away from the chip and into an address latch that picks 128 KiB of PRG and of CHR.
class Cocoma516 final : public Clone<Cocoma516> {
public:
    Cocoma516(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0x8010) != 0x8010) return base_cpu_write(address, value);
        outer = address & 0x0F;
        update();
    }

    i64 prg_bank(unsigned, i64 inner) const { return (outer & 0x03) << 4 | (inner & 0x0F); }
    i64 chr_bank(unsigned, i64 inner) const { return (outer & 0x0C) << 5 | (inner & 0x7F); }

    void record(auto& r) { r(b, m, outer); }

private:
    u8 outer = 0;
};

/// Mapper 594: three games chosen at $B000, and a ROM window at $6000 banked through $9000.
class Rinco594 final : public Clone<Rinco594> {
public:
    Rinco594(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if ((address & 0xF001) == 0x5001) return partly_driven(0, 0xBF);
        if (!in_ram_window(address)) return b.base_cpu_read(address);
        return b.read_prg_bank(8, GAMES[mode].prg_base | (extra & GAMES[mode].window_mask), address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF000) {
        case 0x9000:
            if (!bit(address, 0)) extra = value;
            break;
        case 0xB000: mode = std::min(value >> 6, 2); return update();
        default: base_cpu_write(address, value);
        }
    }

    i64 prg_bank(unsigned, i64 inner) const { return GAMES[mode].prg_base | (inner & 0x3F); }
    i64 chr_bank(unsigned window, i64 inner) const { return GAMES[mode].chr_base[window / 4] | inner; }

    void record(auto& r) { r(b, m, below(GAMES.size(), mode), extra); }

private:
    struct Game {
        u8 window_mask;
        u16 prg_base;
        std::array<u16, 2> chr_base; ///< For each pattern table.
    };
    static constexpr std::array<Game, 3> GAMES = {{
        {0xFF, 0x000, {0x000, 0x100}},
        {0x3F, 0x0C0, {0x200, 0x200}},
        {0x7F, 0x100, {0x300, 0x300}},
    }};

    u64 mode = 0;
    u8 extra = 0;
};

} // namespace trevane::cartridge::mmc3_clones
