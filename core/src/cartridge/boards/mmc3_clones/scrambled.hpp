#pragma once

#include "cartridge/boards/mmc3_clones/clone.hpp"

/// Boards that shuffle the chip's address or data lines, so that the game will not run on a plain MMC3.
namespace trevane::cartridge::mmc3_clones {

/// Mappers 114 (182), 123, 187 and 215 (258): scrambled registers and a mode register that overrides the PRG banks.
/// Mapper 215 adds outer banks and a choice of scramblings; 258 adds a protection table to that.
class SuperGame final : public Clone<SuperGame> {
public:
    SuperGame(const RomImage& image, Ticks cycle, u16 mapper)
        : Clone(image, cycle), kind(kind_of(mapper)), submapper(image.info.submapper),
          outer(kind == 215 ? MENU : 0), big_chr(mapper == 187 && image.chr.size() > 256 * KiB) {
        if (mapper == 258) row = 7;
        m.nec_irq = kind == 114;
        b.prg_ram_enabled = false;
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_5000_page(address)) {
            if (row) return partly_driven(PROTECTION[*row][address & 7], 0xF0);
            if (kind == 187) return partly_driven(0x80, 0x7F);
        }
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) write_chip(address, value);
        else if (row && (address & 0xF003) == 0x5002) row = value & 7;
        else if (write_register(address, value)) update();
        else base_cpu_write(address, value);
    }

    void m2_gap(Ticks) override {
        if (kind != 215) return;
        outer = MENU;
        update();
    }

    i64 prg_bank(unsigned window, i64 inner) const {
        if (kind == 123) {
            const u8 bank = bit(mode, 5) << 3 | bit(mode, 2) << 2 | ((mode & 0x18) != 0) << 1 | (mode & 1);
            return bit(mode, 6) ? nrom_bank(window, bank, bit(mode, 1)) : inner;
        }
        if (mode & NROM) inner = nrom_bank(window, (kind == 187 ? mode >> 1 : mode) & 0x0F, mode & NROM_32K);
        if (kind != 215) return inner;
        const i64 base = (submapper == 1 && bit(outer, 3)) << 7 | (outer & 3) << 5 | (outer & 0x10);
        return with_bits(base, mode & GAME_128K ? 0x0F : 0x1F, inner);
    }

    i64 chr_bank(unsigned window, i64 inner) const {
        if (kind == 114) return chr_outer << 8 | inner;
        if (kind != 215) return (big_chr && window >= 4) << 8 | inner;
        const i64 base = (submapper == 1 ? outer >> 1 & 7 : outer >> 2 & 3) << 8 | bit(outer, 5) << 7;
        return with_bits(base, mode & GAME_128K ? 0x7F : 0xFF, inner);
    }

    void record(auto& r) {
        r(b, m, fixed(kind), fixed(submapper), mode, chr_outer, outer, below(8, pattern), fixed(big_chr),
          fixed_shape(row));
        r.require(row.value_or(0) < PROTECTION.size());
    }

private:
    static constexpr u8 NROM_32K = 0x20, GAME_128K = 0x40, NROM = 0x80; // `mode`, except on mapper 123
    static constexpr u8 MENU = 0x0F;

    struct Scrambling {
        /// Where writes to $8000, $8001, $A000 and so on arrive.
        std::array<u16, 8> ports = {0x8000, 0x8001, 0xA000, 0xA001, 0xC000, 0xC001, 0xE000, 0xE001};
        /// Which bank register each number selects.
        std::array<u8, 8> registers = {0, 1, 2, 3, 4, 5, 6, 7};
    };

    static constexpr std::array<std::array<u8, 8>, 8> PROTECTION = {{
        {},
        {0, 0, 0, 0, 0, 0, 3, 0},
        {0, 0, 0, 0, 3, 4, 0, 0},
        {0, 0, 0, 1, 0, 4, 5, 0},
        {},
        {},
        {},
        {0, 0, 0, 1, 2, 4, 15, 0},
    }};

    static u16 kind_of(u16 mapper) {
        if (mapper == 182) return 114;
        return mapper == 258 ? 215 : mapper;
    }

    Scrambling scrambling() const {
        if (kind == 114 && submapper == 0)
            return {{0xA001, 0xA000, 0x8000, 0xC000, 0x8001, 0xC001, 0xE000, 0xE001}, {0, 3, 1, 5, 6, 7, 2, 4}};
        if (kind == 114 && submapper == 1)
            return {{0xA001, 0x8001, 0x8000, 0xC001, 0xA000, 0xC000, 0xE000, 0xE001}, {0, 2, 5, 3, 6, 1, 7, 4}};
        if (kind == 123) return {.registers = {0, 3, 1, 5, 6, 7, 2, 4}};
        switch (pattern) {
        case 1: return {{0xA001, 0xA000, 0x8000, 0xC000, 0x8001, 0xC001, 0xE000, 0xE001}, {0, 2, 6, 1, 7, 3, 4, 5}};
        case 2: return {.registers = {0, 5, 4, 1, 7, 2, 6, 3}};
        case 3: return {{0xC001, 0x8000, 0x8001, 0xA000, 0xA001, 0xE001, 0xE000, 0xC000}, {0, 6, 3, 7, 5, 2, 4, 1}};
        case 4: return {{0xA001, 0x8001, 0x8000, 0xC000, 0xA000, 0xC001, 0xE000, 0xE001}, {0, 2, 5, 3, 6, 1, 7, 4}};
        default: return {};
        }
    }

    void write_chip(u16 address, u8 value) {
        const auto [ports, registers] = scrambling();
        const u16 port = ports[(address >> 12 & 6) | (address & 1)];
        base_cpu_write(port, port == 0x8000 ? (value & 0xC0) | registers[value & 7] : value);
    }

    /// Whether the address is one of the board's own.
    bool write_register(u16 address, u8 value) {
        if (kind == 114 && (address & 0xE001) == 0x6000) mode = value;
        else if (kind == 114 && (address & 0xE001) == 0x6001) chr_outer = value & 1;
        else if (kind == 123 && (address & 0xF800) == 0x5800) mode = value;
        else if (kind == 187 && (address & 0xF001) == 0x5000) mode = value;
        else if (kind == 215 && (address & 0xF007) == 0x5000) mode = value;
        else if (kind == 215 && (address & 0xF007) == 0x5001) outer = value;
        else if (kind == 215 && (address & 0xF007) == 0x5007) pattern = value & 7;
        else return false;
        return true;
    }

    u16 kind;
    u8 submapper;
    u8 mode = 0;
    u8 chr_outer = 0;
    u8 outer;
    u8 pattern = 0;
    bool big_chr;
    std::optional<u8> row; ///< Of the protection table, where there is one.
};

/// Mappers 189 and 196: a latch that replaces the chip's PRG banks by one of 32 KiB. On 196 the chip's A0 input
/// comes from another line, and the latch is not always fitted.
class Prg32Override final : public Clone<Prg32Override> {
public:
    Prg32Override(const RomImage& image, Ticks cycle, u16 mapper) : Clone(image, cycle) {
        if (mapper == 196) mrcm196 = image.info.submapper;
        if (!mrcm196 || mrcm196 == 3) bank32 = 0;
        b.prg_ram_enabled = false;
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) return base_cpu_write(with_bits(address, 1, chip_a0(address)), value);
        if (!selects_latch(address)) return;
        bank32 = (value & 0x0F) | value >> 4;
        update();
    }

    i64 prg_bank(unsigned window, i64 inner) const { return bank32 ? *bank32 * 4 + window : inner; }

    void record(auto& r) { r(b, m, bank32, fixed(mrcm196)); }

private:
    bool selects_latch(u16 address) const {
        if (!mrcm196) return address >= 0x4020;
        return address >= 0x6000 && (mrcm196 == 0 || mrcm196 == 3);
    }

    bool chip_a0(u16 address) const {
        if (!mrcm196) return bit(address, 0);
        switch (*mrcm196) {
        case 1:
        case 3: return bit(address, 1);
        case 2: return bit(address, 2);
        default: return (address & 0x0E) != 0 && !bit(address, 0); // Suits games wired either way.
        }
    }

    std::optional<u64> bank32;
    std::optional<u8> mrcm196; ///< The submapper, on mapper 196.
};

/// Mapper 250: the chip's data inputs are on the address bus, and A10 stands in for A0.
class Nitra250 final : public Clone<Nitra250> {
public:
    Nitra250(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return base_cpu_write(address, value);
        base_cpu_write((address & 0xE000) | bit(address, 10), address & 0xFF);
    }
};

/// Mapper 263: A12 stands in for A0, and four data lines are crossed.
class Rex263 final : public Clone<Rex263> {
public:
    Rex263(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return base_cpu_write(address, value);
        const u8 crossed = bit(value, 2) << 5 | bit(value, 0) << 2 | bit(value, 5) << 1 | (value >> 1 & 1);
        base_cpu_write((address & 0xE000) | bit(address, 12), (value & 0xD8) | crossed);
    }
};

} // namespace trevane::cartridge::mmc3_clones
