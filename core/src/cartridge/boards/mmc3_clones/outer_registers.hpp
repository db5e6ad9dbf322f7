/*
 * Splices outer registers into the bank numbers that an MMC3 asks for, so that one cartridge can
 * hold many games. Writes to the RAM window change the registers, and update() then brings the
 * mapping into line through prg_bank and chr_bank. Those keep the low bits of the requested bank,
 * as many as the game's size allows, and take the higher ones from the registers. Some modes
 * replace the requested bank altogether to imitate simpler boards. m2_gap returns the registers to
 * their menu state, which also drops the locks.
 */
#pragma once

#include "cartridge/boards/mmc3_clones/clone.hpp"

/// Multicarts with outer-bank registers at $6000-$7FFF, which the menu locks and a reset opens again.
namespace trevane::cartridge::mmc3_clones {

/// Mapper 45: four registers, loaded in turn through one address.
class Ga23c final : public Clone<Ga23c> {
public:
    Ga23c(const RomImage& image, Ticks cycle) : Clone(image, cycle), chr_rom(!image.chr.empty()) {
        // R0 to R5 start as 0, 2, 4, 5, 6, 7, so the eight CHR windows show banks 0 to 7 in order
        // before a program sets them.
        m.registers = {0, 2, 4, 5, 6, 7, 0, 0};
        // This has to run in the constructor body: chr_bank reads outer and chr_rom, which are not
        // yet initialised while the base constructor runs.
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        // Tested before the lock, so an odd address in $6000-$6FFF reopens the registers even when
        // they are locked. No update() is needed, as the lock bit lies outside the 0x3F that
        // prg_bank uses.
        if ((address & 0xF001) == 0x6001) {
            outer[3] &= ~LOCK;
            next_register = 0;
        } else if (!in_ram_window(address) || outer[3] & LOCK) base_cpu_write(address, value);
        else if (address < 0x7000) {
            outer[next_register] = value;
            // Wraps after the fourth register, so a menu must write all four in order or restart
            // the sequence through an odd address.
            next_register = (next_register + 1) & 3;
            update();
        }
    }

    void m2_gap(Ticks) override {
        outer = MENU;
        next_register = 0;
        update();
    }

    i64 prg_bank(unsigned, i64 inner) const {
        // Set bits in outer[3] remove bits of the game's bank, and outer[1] fills them in. With
        // outer[3] = 0x30 and outer[1] = 0x10, inner 0x3F becomes 0x0F, then 0x1F.
        return (outer[2] & 0xC0) << 2 | outer[1] | (inner & ~outer[3] & 0x3F);
    }

    i64 chr_bank(unsigned, i64 inner) const {
        if (!chr_rom) return inner;
        // The low nibble of outer[2] sets the size: 15 keeps eight bank bits, 14 keeps seven
        // (0x7F), and 7 or less keeps none.
        return (outer[2] & 0xF0) << 4 | outer[0] | (inner & 0xFF >> (15 - (outer[2] & 0x0F)));
    }

    void record(auto& r) { r(b, m, outer, below(4, next_register), fixed(chr_rom)); }

private:
    static constexpr u8 LOCK = 0x40;
    // The 0x0F keeps all eight CHR bank bits. With zero there, every CHR window would show the
    // same bank.
    static constexpr std::array<u8, 4> MENU = {0x00, 0x00, 0x0F, 0x00};

    std::array<u8, 4> outer = MENU;
    u64 next_register = 0;
    bool chr_rom;
};

/// Mapper 52: one register, for games of 128 or 256 KiB.
class Outer52 final : public GatedClone<Outer52> {
public:
    Outer52(const RomImage& image, Ticks cycle) : GatedClone(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!in_ram_window(address)) return base_cpu_write(address, value);
        // A closed gate or a set lock swallows the write; it does not fall through to PRG RAM.
        if (!ram_writable() || outer & LOCK) return;
        outer = value;
        update();
    }

    void m2_gap(Ticks) override {
        outer = 0;
        update();
    }

    i64 prg_bank(unsigned, i64 inner) const {
        // In a 256 KiB game the lowest block bit gives way to the game's own bit 4. For inner
        // 0x05, outer = 0x03 gives 0x25, but 0x0B gives 0x35.
        return with_bits<i64>((outer & 7) << 4, outer & PRG_128K ? 0x0F : 0x1F, inner);
    }

    i64 chr_bank(unsigned, i64 inner) const {
        return with_bits<i64>(((outer & 4) | (outer >> 4 & 3)) << 7, outer & CHR_128K ? 0x7F : 0xFF, inner);
    }

    // ram_control lives in GatedClone, which has no record of its own, so it has to be listed
    // here.
    void record(auto& r) { r(b, m, outer, ram_control); }

private:
    static constexpr u8 PRG_128K = 0x08, CHR_128K = 0x40, LOCK = 0x80;

    u8 outer = 0;
};

/// Mapper 134: three registers, with NROM and CNROM modes.
class T4a54a final : public Clone<T4a54a> {
public:
    T4a54a(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && outer[0] & READ_PADS) return 0x00;
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!in_ram_window(address)) return base_cpu_write(address, value);
        const unsigned index = address & 3;
        if (index == 3) return;
        if (!(outer[0] & LOCK)) outer[index] = value;
        else if (index == 2) outer[2] = with_bits(outer[2], 0x03, value); // A CNROM game still needs its latch.
        update();
    }

    void m2_gap(Ticks) override {
        outer = {};
        update();
    }

    i64 prg_bank(unsigned window, i64 inner) const {
        // R6 counts 8 KiB banks, hence the shift. R6 = 6 shows 6, 7, 6, 7 in 16 KiB mode and 4, 5,
        // 6, 7 in 32 KiB mode, before the outer bits are applied.
        if (outer[1] & NROM) inner = nrom_bank(window, m.registers[6] >> 1, !(outer[1] & NROM_16K));
        return with_bits<i64>(((outer[0] & 4) | (outer[1] & 3)) << 4, outer[1] & PRG_128K ? 0x0F : 0x1F, inner);
    }

    i64 chr_bank(unsigned window, i64 inner) const {
        if (outer[0] & CNROM) inner = outer[2] * 8 + window;
        const i64 base = (outer[0] & 0x20) << 4 | (outer[1] & 0x30) << 3;
        return with_bits(base, outer[1] & CHR_128K ? 0x7F : 0xFF, inner);
    }

    void record(auto& r) { r(b, m, outer); }

private:
    static constexpr u8 CNROM = 0x08, READ_PADS = 0x40, LOCK = 0x80;                    // outer[0]
    static constexpr u8 PRG_128K = 0x04, NROM_16K = 0x08, CHR_128K = 0x40, NROM = 0x80; // outer[1]

    std::array<u8, 3> outer = {};
};

/// Mapper 412: three registers, the second of which locks only itself.
class Henggedianzi412 final : public GatedClone<Henggedianzi412> {
public:
    Henggedianzi412(const RomImage& image, Ticks cycle) : GatedClone(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!in_ram_window(address)) return base_cpu_write(address, value);
        const unsigned index = address & 3;
        if (index == 3 || !ram_selected()) return;
        // The lock sits in the register it protects, so once set it stays until m2_gap clears it.
        // Registers 0 and 2 remain writable.
        if (index != 1 || !(outer[1] & LOCK)) outer[index] = value;
        update();
    }

    void m2_gap(Ticks) override {
        outer = {};
        update();
    }

    i64 prg_bank(unsigned window, i64 inner) const {
        if (outer[2] & NROM) return nrom_bank(window, outer[2] >> 3, outer[2] & NROM_32K);
        // The two size bits act separately: this one takes bank bit 5 from the register, the next
        // takes bit 4. A 128 KiB game needs both, or bit 5 would still come from the game.
        if (outer[1] & PRG_256K) inner = (inner & 0x1F) | (outer[1] & 0x04) << 3;
        if (outer[1] & PRG_128K) inner = (inner & 0x2F) | (outer[1] & 0x40) >> 2;
        return inner;
    }

    i64 chr_bank(unsigned window, i64 inner) const {
        if (outer[2] & NROM) return (outer[0] >> 2) * 8 + window;
        return with_bits<i64>((outer[1] & 0x08) << 5 | (outer[1] & 0x80), outer[1] & CHR_128K ? 0x7F : 0xFF, inner);
    }

    void record(auto& r) { r(b, m, outer, ram_control); }

private:
    static constexpr u8 LOCK = 0x01, PRG_256K = 0x02, PRG_128K = 0x10, CHR_128K = 0x20; // outer[1]
    static constexpr u8 NROM = 0x02, NROM_32K = 0x04;                                   // outer[2]

    std::array<u8, 3> outer = {};
};

/// Mappers 126, 422 and 534: an ASIC that also stands in for NROM, CNROM, UNROM and AOROM, with R6 as their latch.
/// Mapper 126 has two CHR lines crossed, and 534 inverts the counter's latch.
class Ing003c final : public GatedClone<Ing003c> {
public:
    Ing003c(const RomImage& image, Ticks cycle, u16 mapper) : GatedClone(image, cycle), kind(mapper) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) return write_chip(address, value);
        if (in_ram_window(address) && ram_selected()) write_outer(address & 3, value);
        base_cpu_write(address, value);
    }

    void m2_gap(Ticks) override {
        outer = {};
        update();
    }

    i64 prg_bank(unsigned window, i64) const {
        // The inversion makes a cleared register select bank 0x100, which is 2 MiB into the ROM,
        // so that is where the menu is looked for after m2_gap.
        const i64 base = ((outer[0] & 0x30) << 3 | (outer[0] & 0x07) << 4) ^ 0x100;
        // The mask turns negative banks into the end of the block: with outer[0] = 0, bank -1
        // becomes 0x11F, or 0x10F if PRG_128K is set.
        return with_bits(base, outer[0] & PRG_128K ? 0x0F : 0x1F, game_bank(window));
    }

    i64 chr_bank(unsigned window, i64 inner) const {
        const unsigned chip = kind == 126 ? reversed_bits(outer[0] >> 4, 2) : outer[0] >> 4 & 3;
        const i64 base = (chip | (outer[0] & 0x04)) << 8 | (outer[0] & 0x08) << 4;
        if (outer[3] & CNROM) inner = (outer[2] & 0x0F) * 8 + window;
        return with_bits(base, outer[0] & CHR_128K ? 0x7F : 0xFF, inner);
    }

    void record(auto& r) { r(b, m, outer, ram_control, fixed(kind)); }

private:
    static constexpr u8 PRG_128K = 0x40, CHR_128K = 0x80;                                  // outer[0]
    static constexpr u8 FOUR_MIRRORINGS = 0x02;                                            // outer[1]
    static constexpr u8 DATA_ONLY = 0x08, CNROM = 0x10, SINGLE_SCREEN = 0x20, LOCK = 0x80; // outer[3]
    static constexpr u8 ONE_LATCH = 0x0D; ///< With all of these bits of outer[3], every address is $8001.

    void write_outer(unsigned index, u8 value) {
        if (index == 2) {
            // Bits 4-6 freeze bits 1-3 of the CNROM bank, and bit 7 freezes those in turn.
            const u8 frozen = (outer[2] >> 3 & 0x0E) | (bit(outer[2], 7) ? 0x70 : 0);
            // Works even under LOCK, since a running CNROM game still switches banks here. If
            // outer[2] is 0x15, bit 1 is frozen at 0, and writing 0x0F stores 0x0D.
            outer[2] = with_bits(value, frozen, outer[2]);
        } else if (!(outer[3] & LOCK)) outer[index] = value;
        update();
    }

    void write_chip(u16 address, u8 value) {
        // Must come before the DATA_ONLY test, because ONE_LATCH includes that bit and would
        // otherwise only force the address odd.
        if ((outer[3] & ONE_LATCH) == ONE_LATCH) address = 0x8001;
        else if (outer[3] & DATA_ONLY) address |= 1;
        address &= 0xE001;

        if (address == 0xA000 && outer[1] & FOUR_MIRRORINGS) return b.set_mirroring(two_bit_mirroring(value));
        base_cpu_write(address, address == 0xC000 && kind == 534 ? ~value : value);
        // Follows the chip write because that write may have just changed R6, whose bit 4 picks
        // the screen.
        if (outer[3] & SINGLE_SCREEN) b.set_mirroring(single_screen(bit(m.registers[6], 4)));
    }

    /// The bank within the game. Negative ones count back from its end.
    i64 game_bank(unsigned window) const {
        const u8 r6 = m.registers[6];
        // The unit of R6 depends on the mode: 8 KiB banks for 1 to 3, 16 KiB for 9 and 32 KiB for
        // 11. In mode 9, R6 = 3 shows 6, 7, -2, -1.
        switch (outer[3] & 0x0B) {
        case 1:
        case 2: return nrom_bank(window, r6 >> 1, false);
        case 3: return nrom_bank(window, r6 >> 1, true);
        case 9: return nrom_bank(window, window < 2 ? r6 : -1, false);
        case 11: return r6 * 4 + window;
        default:
            if (window == 1) return m.registers[7];
            if (window == 3) return -1;
            // R6 and the second-last bank trade places: R6 is in window 0 normally and in window 2
            // when the chip swaps PRG.
            return (window == 2) == m.prg_swapped() ? r6 : -2;
        }
    }

    std::array<u8, 4> outer = {};
    u16 kind;
};

} // namespace trevane::cartridge::mmc3_clones
