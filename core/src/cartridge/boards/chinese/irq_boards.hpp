/*
 * Models three boards whose bank writes take effect at once: `cpu_write` decodes the address, maps
 * the bank, and loads or arms the counter. The counter then advances outside CPU writes, from
 * rises of A12 on one board and from `m2` on the other two. When it runs out with interrupts on,
 * `irq_` is set and stays set until a write to a particular register clears it; `irq` just reports
 * the flag.
 */
#pragma once

#include "cartridge/boards/mmc3/core.hpp"

/// Boards with three PRG banks of 8 KiB, eight CHR banks of 1 KiB and an interrupt counter.
namespace trevane::cartridge::chinese {

/// Mapper 117: counts lines as an MMC3 does, but once only.
class FutureMedia117 final : public Saved<FutureMedia117> {
public:
    FutureMedia117(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_last_prg(8); }

    bool watches_ppu_address() const override { return true; }
    bool irq() const override { return irq_; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000 && address <= 0x8002) b.map_prg(address & 3, 8, value);
        else if (address >= 0xA000 && address <= 0xA007) b.map_chr(address & 7, 1, value);
        else if (address >= 0xC000 && address <= 0xC002) {
            counter = latch = value;
            irq_ = false;
        } else if (address == 0xE000) irq_enabled = bit(value, 0);
        else b.base_cpu_write(address, value);
    }

    void ppu_address(u16 address, Ticks time) override {
        // The A12 test has to come first: it then runs even with the counter at 0, which keeps
        // `a12` and `a12_ready` up to date. After a load of 3, the third line start brings the
        // counter to 0 and interrupts. If interrupts are off at that moment, enabling them later
        // raises nothing until a new load.
        if (!mmc3::a12_starts_line(a12, a12_ready, address, time, b.cpu_cycle_ticks) || counter == 0) return;
        if (--counter == 0 && irq_enabled && latch != 0) irq_ = true;
    }

    void record(auto& r) { r(b, counter, latch, irq_enabled, a12, a12_ready, irq_); }

private:
    u8 counter = 0;
    u8 latch = 0;
    bool irq_enabled = false;
    u8 a12 = 0;
    Ticks a12_ready = 0; ///< From when a rise of A12 counts again.
    bool irq_ = false;
};

/// Mapper 417: a page register for each nametable, and an interrupt every 1024 cycles. Submapper 1 takes the pages
/// from the first four CHR registers, and interrupts every 4096.
class FineStudio417 final : public Saved<FineStudio417> {
public:
    FineStudio417(const RomImage& image, Ticks cycle) : Saved(image, cycle), robocop(image.info.submapper == 1) {
        b.map_last_prg(8);
        if (b.mirroring == Mirroring::Vertical) ciram = {0, 1, 0, 1};
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        const unsigned index = address & 3;
        // Just A15 and A6-A4 choose the register, with A1-A0 as the index, so $9012 acts as $8012.
        // Addresses below $8000 match no case and are dropped.
        switch (address & 0x8070) {
        case 0x8000:
            if (index < 3) b.map_prg(index, 8, value);
            break;
        case 0x8010:
            b.map_chr(index, 1, value);
            if (robocop) ciram[index] = bit(value, 7);
            break;
        case 0x8020: b.map_chr(4 + index, 1, value); break;
        case 0x8030:
            counter = 0;
            irq_enabled = true;
            break;
        case 0x8040: irq_enabled = irq_ = false; break;
        case 0x8050:
            if (!robocop) ciram[index] = bit(value, 0);
            break;
        }
    }

    void m2(Ticks) override {
        // Runs even with interrupts off. Since a write to $8030 sets it to 0, the first interrupt
        // comes 1024 cycles later, when 0x3FF + 1 wraps to 0, or 4096 with the wider mask.
        counter = (counter + 1) & (robocop ? 0xFFF : 0x3FF);
        if (counter == 0 && irq_enabled) irq_ = true;
    }

    std::optional<bool> ciram_a10(u16 address) override { return ciram[address >> 10 & 3] != 0; }

    void record(auto& r) { r(b, fixed(robocop), below(2, ciram), counter, irq_enabled, irq_); }

private:
    bool robocop;
    std::array<u8, 4> ciram = {0, 0, 1, 1};
    u16 counter = 0;
    bool irq_enabled = false;
    bool irq_ = false;
};

/// Mapper 330: a bootleg of a Namco 163 board, with the cycle counter moved to where A10 is high.
class Sangokushi330 final : public Saved<Sangokushi330> {
public:
    Sangokushi330(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_last_prg(8); }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        // A12 and A11 are the index, so registers of a group lie $800 apart: $D800 is nametable 3.
        const unsigned index = address >> 11 & 3;
        switch (address & 0xE400) {
        case 0x8000: return b.map_chr(index, 1, value);
        case 0xA000: return b.map_chr(4 + index, 1, value);
        case 0xC000: nametables[index] = bit(value, 0); break;
        case 0xE000:
            if (index < 3) b.map_prg(index, 8, value & 0x1F);
            break;
        case 0x8400: counter = with_low_byte(counter, value); break;
        case 0xA400:
            // The low byte should be written first, as this write can start the count. To
            // interrupt after 100 cycles the counter needs 0x8000 - 100 = 0x7F9C: 0x9C goes to
            // $8400, then 0xFF here, which is 0x7F with the start bit.
            counter = with_high_byte(counter, value & 0x7F);
            counting = bit(value, 7);
            irq_ = false;
            break;
        default: return b.base_cpu_write(address, value);
        }
    }

    void m2(Ticks) override {
        if (!counting) return;
        counter = (counter + 1) & 0x7FFF;
        if (counter != 0) return;
        // The count stops itself at the wrap, and it takes another high-byte write with bit 7 set
        // to start it again.
        counting = false;
        irq_ = true;
    }

    std::optional<bool> ciram_a10(u16 address) override { return nametables[address >> 10 & 3] != 0; }

    void record(auto& r) { r(b, below(2, nametables), counter, counting, irq_); }

private:
    std::array<u8, 4> nametables = {0, 0, 1, 1};
    u16 counter = 0;
    bool counting = false;
    bool irq_ = false;
};

} // namespace trevane::cartridge::chinese
