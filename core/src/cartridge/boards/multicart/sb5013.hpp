/*
 * Decodes writes to $8000-$CFFF into PRG and CHR banks, mirroring and interrupt control. Bank
 * registers are stored and update() remaps from all of them after a write, while the ROM bank at
 * $6000 is worked out on each read. Two interrupt sources share the counter and the MMC3 state in
 * m: m2 counts cycles down, and ppu_address feeds the MMC3 way of counting lines. The a12_source
 * flag lets only one of them run at a time.
 */
#pragma once

#include "cartridge/boards/mmc3/core.hpp"
#include "cartridge/boards/multicart/latch.hpp"

namespace trevane::cartridge::multicart {

/// Mapper 359: the SB-5013, with ROM at $6000 and a counter of either lines or cycles. Of the MMC3 it keeps only
/// the way of counting lines. Mapper 540 wires the same ASIC for CHR banks of 2 KiB.
class Sb5013 final : public mmc3::Mmc3Like<Sb5013> {
public:
    Sb5013(const RomImage& image, Ticks cycle, bool two_kib) : Mmc3Like(image, cycle), two_kib(two_kib) {
        b.prg_ram_enabled = false;
        update();
    }

    void update() {
        for (unsigned window = 0; window < 3; ++window) b.map_prg(window, 8, prg_bank(prg8[window]));
        // An inner value of 0xFF sets every bit the mask lets through, which gives the last bank
        // of the current block.
        b.map_prg(3, 8, prg_bank(0xFF));

        if (has_chr_ram(b)) b.map_chr(0, 8, 0);
        else if (two_kib) {
            constexpr std::array<u8, 4> REGISTERS = {0, 1, 6, 7};
            for (unsigned i = 0; i < 4; ++i) b.map_chr(2 * i, 2, chr1[REGISTERS[i]]);
        } else
            for (unsigned i = 0; i < 8; ++i)
                b.map_chr(i, 1, with_bits(chr_outer << 7, chr_wide ? 0xFF : 0x7F, chr1[i]));
    }

    void clock_counter() { m.count_line(counter); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return b.read_prg_bank(8, prg_bank(prg8[3]), address);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return;
        const unsigned index = address & 3;
        switch (address & 0xF000) {
        case 0x8000: prg8[index] = value; break;
        case 0x9000: write_outer(index, value); break;
        case 0xA000: chr1[index] = value; break;
        case 0xB000: chr1[4 + index] = value; break;
        case 0xC000: write_irq(index, value); break;
        }
        update();
    }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override {
        // Stopping at 0 makes this a one-shot: the counter neither wraps nor fires again until it
        // is reloaded, and a loaded 0 never fires.
        if (!a12_source && m.irq_enabled && counter != 0 && --counter == 0) m.irq = true;
    }

    void ppu_address(u16 address, Ticks time) override {
        if (a12_source) base_ppu_address(address, time);
    }

    void record(auto& r) {
        r(b, m, fixed(two_kib), prg8, chr1, below(8, prg_outer), below(4, prg_size), below(4, chr_outer), chr_wide,
          a12_source, auto_, below(0x10000, counter));
    }

private:
    unsigned prg_bank(u8 inner) const {
        // Bits in the mask come from the register, the rest from prg_outer. With prg_outer = 3 and
        // register 5, size 1 gives 0x20 | 5 = 0x25; size 2, whose mask skips bit 4, gives 0x10 | 5
        // = 0x15.
        constexpr std::array<u8, 4> INNER_MASKS = {0x3F, 0x1F, 0x2F, 0x0F};
        return with_bits(prg_outer << 4, INNER_MASKS[prg_size], inner);
    }

    void write_outer(unsigned index, u8 value) {
        switch (index) {
        case 0: prg_outer = value >> 3 & 7; break;
        case 1:
            prg_size = value & 3;
            chr_wide = value & 0x40;
            break;
        case 2: b.set_mirroring(two_bit_mirroring(value)); break;
        case 3: chr_outer = value & 3; break;
        }
    }

    // With auto_ set, register 0 must be written before register 1, since the first disables the
    // interrupt and the second enables it. In cycle mode 0x34 then 0x12 loads 0x1234, or 4660
    // cycles.
    void write_irq(unsigned index, u8 value) {
        switch (index) {
        case 0:
            if (a12_source) m.reload = true;
            else counter = with_low_byte(counter, value);
            if (auto_) enable_irq(false);
            break;
        case 1:
            if (a12_source) m.latch = value;
            else counter = with_high_byte(counter, value);
            if (auto_) enable_irq(true);
            break;
        case 2:
            auto_ = bit(value, 2);
            a12_source = bit(value, 1);
            enable_irq(bit(value, 0));
            break;
        case 3:
            if (!auto_) enable_irq(bit(value, 0));
            break;
        }
    }

    void enable_irq(bool enabled) {
        m.irq_enabled = enabled;
        // Only disabling clears a pending interrupt; enabling leaves it raised.
        if (!enabled) m.irq = false;
    }

    bool two_kib;
    std::array<u8, 4> prg8 = {}; ///< For $8000, $A000, $C000 and $6000.
    std::array<u8, 8> chr1 = {};
    u8 prg_outer = 0;
    u8 prg_size = 0;
    u8 chr_outer = 0;
    // Holds 0 or 0x40 and is tested only for being nonzero. When set, a 1 KiB CHR register
    // supplies eight bits instead of seven: with chr_outer = 3 and register 0x05 the bank is 0x105
    // rather than 0x185.
    u8 chr_wide = 0;
    bool a12_source = false;
    bool auto_ = false; ///< Loading the counter also acknowledges and enables the interrupt.
    u32 counter = 0;
};

} // namespace trevane::cartridge::multicart
