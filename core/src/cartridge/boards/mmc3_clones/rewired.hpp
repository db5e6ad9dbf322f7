#pragma once

#include "cartridge/boards/mmc3_clones/clone.hpp"

/// Single games whose banks are wider than the chip provides, or land elsewhere.
namespace trevane::cartridge::mmc3_clones {

/// Mapper 12: a latch at $4100 gives each pattern table a ninth bank bit. A jumper reads there too.
class Sl5020b final : public Clone<Sl5020b> {
public:
    Sl5020b(const RomImage& image, Ticks cycle) : Clone(image, cycle) {
        m.nec_irq = true;
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (is_4100(address)) return partly_driven(0, 0xFE);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!is_4100(address)) return base_cpu_write(address, value);
        chr_high = value;
        update();
    }

    i64 chr_bank(unsigned window, i64 inner) const { return bit(chr_high, window < 4 ? 0 : 4) << 8 | inner; }

    void record(auto& r) { r(b, m, chr_high); }

private:
    u8 chr_high = 0;
};

/// Mapper 197: the chip's CHR lines are moved up by one, which doubles every bank and leaves half the registers
/// unused. The first wiring comes with an outer PRG register at $6000.
class Rewired197 final : public GatedClone<Rewired197> {
public:
    Rewired197(const RomImage& image, Ticks cycle)
        : GatedClone(image, cycle),
          wiring(WIRINGS[image.info.submapper < WIRINGS.size() ? image.info.submapper : 0]) {
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!in_ram_window(address) || wiring != WIRINGS[0]) return base_cpu_write(address, value);
        if (!ram_writable()) return;
        outer = value;
        update();
    }

    i64 prg_bank(unsigned, i64 inner) const { return outer & PRG_128K ? (outer & 1) << 4 | (inner & 0x0F) : inner; }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        for (unsigned i = 0; i < count; ++i) mmc3_banks[first + i] = bank * count + i;
    }

    void update() {
        base_update();
        for (unsigned window = 0; window < 8; window += 2) b.map_chr(window, 2, mmc3_banks[wiring[window]]);
    }

    void record(auto& r) { r(b, m, fixed(wiring), outer, ram_control, mmc3_banks); }

private:
    static constexpr u8 PRG_128K = 0x08;

    using Wiring = std::array<u64, 8>; ///< For each window, the one that the chip believes to be addressed.
    static constexpr std::array<Wiring, 3> WIRINGS = {{
        {0, 0, 1, 1, 4, 4, 5, 5},
        {2, 2, 3, 3, 6, 6, 7, 7},
        {0, 0, 3, 3, 4, 4, 7, 7},
    }};

    Wiring wiring;
    u8 outer = 0;
    std::array<u64, 8> mmc3_banks = {};
};

/// Mapper 219: four blocks of 128 KiB, and an extended mode in which $8001 loads one register per window.
class A9461 final : public Clone<A9461> {
public:
    A9461(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_5000_page(address)) {
            if ((address & 3) == 2) outer = with_bits(outer, 1, value);
            if ((address & 3) == 3) outer = with_bits(outer, 2, value >> 4);
        } else if ((address & 0xE003) == 0x8002) {
            extended = bit(value, 5);
            m.bank_select = value;
        } else if ((address & 0xE001) == 0x8001 && extended) write_extended(m.bank_select & 0x3F, value);
        else return base_cpu_write(address, value);
        update();
    }

    i64 prg_bank(unsigned window, i64 inner) const {
        return outer << 4 | ((extended ? prg_banks[window].value_or(inner) : inner) & 0x0F);
    }

    i64 chr_bank(unsigned window, i64 inner) const {
        return outer << 7 | ((extended ? chr_banks[window].value_or(inner) : inner) & 0x7F);
    }

    void record(auto& r) { r(b, m, extended, outer, prg_banks, chr_banks, chr_latch); }

private:
    void write_extended(unsigned index, u8 value) {
        const u8 chr = chr_latch << 4 | value >> 1;
        if (index >= 0x23 && index <= 0x26) prg_banks[0x26 - index] = reversed_bits(value >> 2, 4);
        else if (!bit(index, 0)) chr_latch = value & 7;
        else if (index < 0x10) chr_banks[index >> 1 & 3] = chr | bit(index, 1);
        else chr_banks[4 + (index >> 2 & 3)] = chr;
    }

    bool extended = false;
    u8 outer = 3;
    std::array<std::optional<i64>, 4> prg_banks = {};
    std::array<std::optional<i64>, 8> chr_banks = {};
    u8 chr_latch = 0;
};

/// Mapper 245: the CHR is not banked, which frees a CHR line to choose between two PRG chips of 512 KiB.
class F003 final : public Clone<F003> {
public:
    F003(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    i64 prg_bank(unsigned, i64 inner) const { return bit(first_chr_register(), 1) << 6 | (inner & 0x3F); }
    i64 chr_bank(unsigned window, i64) const { return window; }
};

/// Mapper 399: the chip's counter and mirroring, with bank registers of the board's own at $8000 and $8001.
class Batmap399 final : public Clone<Batmap399> {
public:
    Batmap399(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE001) {
        case 0x8000: chr4[value >> 7] = value & 0x07; return update();
        case 0x8001: prg8[value >> 7] = value & 0x7F; return update();
        default: base_cpu_write(address, value);
        }
    }

    void update() {
        b.map_prg(0, 8, 0);
        b.map_prg(1, 8, prg8[0]);
        b.map_prg(2, 8, prg8[1]);
        b.map_last_prg(8);
        b.map_chr(0, 4, chr4[0]);
        b.map_chr(4, 4, chr4[1]);
    }

    void record(auto& r) { r(b, m, chr4, prg8); }

private:
    std::array<u8, 2> chr4 = {};
    std::array<u8, 2> prg8 = {};
};

} // namespace trevane::cartridge::mmc3_clones
