/*
 * Raises interrupts by counting processor cycles, next to each board's own bank switching.
 * cpu_write maps banks and starts, stops or reloads a counter, m2 advances that counter by one
 * cycle, and irq reports a flag kept between calls. Four boards share RippleCounter, whose flag
 * falls by itself when the count wraps; the others hold theirs until a register access drops it.
 * State that changes at run time has to be listed in record, while a $6000 bank that stays as
 * constructed is left out.
 */
#pragma once

#include "cartridge/boards/kaiser/rom_window.hpp"

/// Boards that count processor cycles.
namespace trevane::cartridge::kaiser {

/// A ripple counter whose top outputs, `TAPS`, are gated onto the interrupt line, which so falls when it wraps.
template <u16 TAPS>
struct RippleCounter {
    // One full turn is twice the highest tap: 0x8000 for taps of 0x6000, 0x2000 for 0x1000. TAPS
    // has to stay below 0x8000, or the period would not fit in 16 bits and the modulus would
    // become zero.
    static constexpr u16 PERIOD = std::bit_floor(TAPS) * 2;

    void clock() {
        counter = (counter + 1) % PERIOD;
        // All taps must be high together. With 0x6000 the flag rises on clock 24576 after a clear
        // and falls on clock 32768; with 0x1000 it rises on 4096 and falls on 8192.
        irq = (counter & TAPS) == TAPS;
    }

    // Drops the flag along with the count, so boards also use this to acknowledge an interrupt.
    void clear() { *this = {}; }

    u16 counter = 0;
    bool irq = false;
};

/// Mapper 303: a copy of the disk system's timer and mirroring registers, and a bank that is latched by one write
/// and applied by another.
class Kaiser303 final : public Saved<Kaiser303> {
public:
    Kaiser303(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_prg_16_16(0, 2);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        // Reading acknowledges: the old flag is returned and cleared in one step.
        if (address == 0x4030) return partly_driven(std::exchange(irq_, false), 0xFE);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        // The bank comes from the address, not the data: A6 becomes bit 2, and A3-A2 become bits
        // 1-0, so $4A48 latches bank 6. Nothing is mapped until a write to $51xx, whose data is
        // ignored as well.
        if ((address & 0xFF00) == 0x4A00) latched = (address >> 4 & 4) | (address >> 2 & 3);
        else if ((address & 0xFF00) == 0x5100) b.map_prg(0, 16, latched);
        else if (address == 0x4020) reload = with_low_byte(reload, value);
        else if (address == 0x4021) reload = with_high_byte(reload, value);
        else if (address == 0x4022) {
            timer_repeat = bit(value, 0);
            timer_enabled = bit(value, 1);
            // The counter takes the reload value here or on expiry, so writes to $4020 and $4021
            // leave a running count alone. Switching off drops a pending interrupt; switching on
            // does not.
            if (timer_enabled) counter = reload;
            else irq_ = false;
        } else if (address == 0x4025) b.set_mirroring(horizontal_if(bit(value, 3)));
        else b.base_cpu_write(address, value);
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void m2(Ticks) override {
        // The test comes before the decrement, so a reload of 3 fires on the fourth cycle. The
        // wrap to $FFFF on that cycle does not last, as the counter is then reloaded.
        if (!timer_enabled || counter-- != 0) return;
        irq_ = true;
        counter = reload;
        timer_enabled = timer_repeat;
    }

    void record(auto& r) { r(b, below(8, latched), reload, counter, timer_enabled, timer_repeat, irq_); }

private:
    i64 latched = 0;
    u16 reload = 0;
    u16 counter = 0;
    bool timer_enabled = false;
    bool timer_repeat = false;
    bool irq_ = false;
};

/// Mapper 142: the KS202 chip, with four banks of 8 KiB from $6000 and a timer like the VRC3's. Mapper 56 puts RAM
/// at $6000, and lays registers for a fifth PRG bit, CHR and mirroring over the chip's data port.
class Ks7032 final : public RomWindow<Ks7032> {
public:
    Ks7032(const RomImage& image, Ticks cycle) : RomWindow(image, cycle) { b.map_last_prg(8); }

    static Ks7032 kaiser_smb3(const RomImage& image, Ticks cycle) {
        Ks7032 board(image, cycle);
        // With every high bit set, the banks start as 16, 16, 16 and 31. This has to come before
        // smb3_map, which reads the registers without checking that they exist.
        board.smb3 = Smb3{.prg_low = {0, 0, 0, 15}, .prg_high = {1, 1, 1, 1}};
        board.b.prg_ram = Memory(8 * KiB);
        board.b.prg_ram_mask = 0x1FFF;
        // The RomWindow constructor switched PRG RAM off, so it has to be switched on again.
        board.b.prg_ram_enabled = true;
        board.smb3_map();
        return board;
    }

    CpuRead cpu_read(u16 address, Ticks time) override {
        // Goes round the ROM window, so that $6000 shows the RAM.
        if (smb3) return b.base_cpu_read(address);
        return RomWindow::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        // Without the extra registers, a write below $8000 falls to ks7032_write, where no case
        // matches it.
        if (smb3 && address < 0x8000) b.base_cpu_write(address, value);
        else if (smb3 && address >= 0xF000) smb3_write(address, value);
        else ks7032_write(address, value);
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void m2(Ticks) override {
        // The interrupt comes on the carry out of 16 bits, so a reload of $FF00 gives one every
        // 256 cycles. The counter is wider than 16 bits so that it can reach CARRY.
        if (!counting || ++counter < CARRY) return;
        counter = reload;
        irq_ = true;
    }

    void record(auto& r) {
        r(b, below(8, select), bank6000, below(CARRY, reload), below(CARRY, counter), counting, irq_,
          fixed_shape(smb3));
    }

private:
    static constexpr u32 CARRY = 0x10000;

    struct Smb3 {
        std::array<i64, 4> prg_low, prg_high;

        void record(auto& r) { r(below(16, prg_low), below(2, prg_high)); }
    };

    // Values 1 to 3 stand for PRG slots 0 to 2. Callers index with select - 1, so 0 must be kept
    // out.
    bool selects_window() const { return select >= 1 && select <= 3; }

    void ks7032_write(u16 address, u8 value) {
        switch (address & 0xF000) {
        case 0x8000:
        case 0x9000:
        case 0xA000:
        // Each page sets one nibble, lowest first: $8000 takes bits 0-3 and $B000 bits 12-15.
        case 0xB000: reload = with_nibble(reload, address >> 12 & 3, value); break;
        case 0xC000:
            counting = bit(value, 1);
            // Starting loads the counter, while stopping leaves it where it is. Both fall through
            // to acknowledge the interrupt.
            if (counting) counter = reload;
            [[fallthrough]];
        case 0xD000: irq_ = false; break;
        case 0xE000: select = value & 7; break;
        case 0xF000:
            if (selects_window()) b.map_prg(select - 1, 8, value & 0x0F);
            else if (select == 4) bank6000 = value & 0x0F;
        }
    }

    void smb3_write(u16 address, u8 value) {
        // One write can set two registers, as the data port and the address decoding below both
        // see it. With select at 1, writing $13 to $F000 sets the low part of slot 0 to 3 and its
        // high bit to 1, which gives bank 19.
        if (selects_window()) smb3->prg_low[select - 1] = value & 0x0F;
        switch (address & 0xFC00) {
        case 0xF000: smb3->prg_high[address & 3] = bit(value, 4); break;
        case 0xF800: b.set_mirroring(vertical_if(bit(value, 0))); break;
        case 0xFC00: b.map_chr(address & 7, 1, value & 0x7F);
        }
        smb3_map();
    }

    void smb3_map() {
        // Slot 3 keeps 15 as its low part, since no select value reaches it; its high bit can
        // still change, giving bank 15 or 31.
        for (unsigned i = 0; i < 4; ++i) b.map_prg(i, 8, smb3->prg_high[i] << 4 | smb3->prg_low[i]);
    }

    u8 select = 0;
    u32 reload = 0;
    u32 counter = 0;
    bool counting = false;
    bool irq_ = false;
    std::optional<Smb3> smb3;
};

/// Mapper 42: a bank at $6000 and an interrupt after 24576 cycles. Submapper 2 has the bank alone, at another
/// address.
class Kaiser42 final : public RomWindow<Kaiser42> {
public:
    Kaiser42(const RomImage& image, Ticks cycle) : RomWindow(image, cycle), green_beret(image.info.submapper == 2) {
        b.map_last_prg(32);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (green_beret) {
            // Submapper 2 returns before the timer registers, so counting stays false and no
            // interrupt is raised.
            if ((address & 0xE003) == 0x8001) bank6000 = value >> 1 & 0x0F;
            return;
        }
        switch (address & 0xE003) {
        case 0x8000:
            // Writable CHR stays where it is; the bank number applies to CHR ROM alone.
            if (!b.chr_writable) b.map_chr(0, 8, value & 0x0F);
            break;
        case 0xE000: bank6000 = value & 0x0F; break;
        case 0xE001: return b.set_mirroring(horizontal_if(bit(value, 3)));
        case 0xE002:
            // Setting the bit again during a count does not restart it. Clearing it resets count
            // and flag, so the next start gets its full 24576 cycles.
            counting = bit(value, 1);
            if (!counting) timer.clear();
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return timer.irq; }

    void m2(Ticks) override {
        if (counting) timer.clock();
    }

    void record(auto& r) { r(b, fixed(green_beret), bank6000, timer.counter, counting, timer.irq); }

private:
    bool green_beret;
    RippleCounter<0x6000> timer;
    bool counting = false;
};

/// Mapper 43: a bank at $C000, 2 KiB more of ROM at $5000, and one interrupt 4096 cycles after each start.
class TonyI43 final : public RomWindow<TonyI43> {
public:
    // The bank at $6000 stays 2, as no write here changes it.
    TonyI43(const RomImage& image, Ticks cycle) : RomWindow(image, cycle, 2) { map_windows({1, 0, 4, 9}); }

    CpuRead cpu_read(u16 address, Ticks time) override {
        // Bank 32 counts in units of 2 KiB, so it begins 64 KiB into the ROM.
        if (in_5000_page(address)) return read_rom(b, 2, 32, address);
        return RomWindow::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        static constexpr std::array<u8, 8> BANKS = {4, 3, 4, 4, 4, 7, 5, 6};
        // The mask leaves out A15 and A9-A11, so the register repeats at many addresses, $C022
        // among them. The low three data bits index the table: 5 maps bank 7.
        if ((address & 0x71FF) == 0x4022) b.map_prg(2, 8, BANKS[value & 7]);
        else if ((address & 0x71FF) == 0x4122 || (address & 0xF1FF) == 0x8122) {
            counting = bit(value, 0);
            counter = 0;
            irq_ = false;
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void m2(Ticks) override {
        // The timer stops itself on cycle 4096, but the flag stays up until the control register
        // is written again.
        if (!counting || ++counter < DELAY) return;
        counting = false;
        irq_ = true;
    }

    void record(auto& r) { r(b, counter, counting, irq_); }

private:
    static constexpr u32 DELAY = 4096;

    u32 counter = 0;
    bool counting = false;
    bool irq_ = false;
};

/// Mapper 50: a bank at $C000 with its data lines shuffled, and an interrupt after 4096 cycles.
class N32Mapper50 final : public RomWindow<N32Mapper50> {
public:
    N32Mapper50(const RomImage& image, Ticks cycle) : RomWindow(image, cycle, 15) { map_windows({8, 9, 0, 11}); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE120) {
        // Bit 3 stays, bit 0 moves to bit 2, and bits 2-1 move down to bits 1-0. A value of $0D
        // thus gives 8 + 4 + 2, bank 14.
        case 0x4020: return b.map_prg(2, 8, (value & 8) | (value << 2 & 4) | (value >> 1 & 3));
        case 0x4120:
            // Stopping also acknowledges the interrupt; a repeated start lets the count run on.
            counting = bit(value, 0);
            if (!counting) timer.clear();
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return timer.irq; }

    void m2(Ticks) override {
        if (counting) timer.clock();
    }

    void record(auto& r) { r(b, timer.counter, counting, timer.irq); }

private:
    RippleCounter<0x1000> timer;
    bool counting = false;
};

/// Mapper 526: a register for every window, and a counter that can be cleared but never stopped.
class Board526 final : public Saved<Board526> {
public:
    Board526(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_last_prg(8); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        const unsigned index = address & 0x0F;
        if (index < 8) b.map_chr(index, 1, value);
        else if (index < 12) b.map_prg(index - 8, 8, value);
        else if (bit(index, 0)) timer.clear();
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return timer.irq; }
    void m2(Ticks) override { timer.clock(); }

    void record(auto& r) { r(b, timer.counter, timer.irq); }

private:
    RippleCounter<0x1000> timer;
};

/// Mapper 106: discrete logic in place of an MMC3. Its counter runs up to $FFFF and stays there.
class Smb3Bootleg106 final : public Saved<Smb3Bootleg106> {
public:
    using Saved::Saved;

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        const unsigned index = address & 0x0F;
        // Bit 0 comes from the register number, so the same value written to registers 0 and 1
        // maps a pair of neighbours: $12 gives banks $12 and $13.
        if (index < 4) return b.map_chr(index, 1, (value & 0x7E) | (index & 1));
        if (index < 8) return b.map_chr(index, 1, value & 0x7F);
        switch (index) {
        case 8:
        case 11: return b.map_prg(index - 8, 8, (value & 0x0F) | 0x10); // These reach only the second ROM.
        case 9:
        case 10: return b.map_prg(index - 8, 8, value & 0x1F);
        case 12: return b.set_mirroring(horizontal_if(bit(value, 0)));
        case 13:
            counter = 0;
            enabled = irq_ = false;
            break;
        case 14: counter = with_low_byte(counter, value); break;
        // The high byte also arms the interrupt, so the low byte should be written first.
        case 15: counter = with_high_byte(counter, value); enabled = true;
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void m2(Ticks) override {
        // Counts even while disarmed. A counter set to $FF00 reaches the top after 255 cycles, and
        // the flag then holds because the counter stays there, until register 13 resets it or a
        // new count is written.
        if (counter != TOP) ++counter;
        irq_ = enabled && counter == TOP;
    }

    void record(auto& r) { r(b, counter, enabled, irq_); }

private:
    static constexpr u16 TOP = 0xFFFF;

    u16 counter = 0;
    bool enabled = false;
    bool irq_ = false;
};

/// Mapper 40: a bank at $C000 and an interrupt after 4096 cycles. Submapper 1 adds an address latch that can show
/// one of a few NROM games in place of the main one.
class Ntdec2722 final : public RomWindow<Ntdec2722> {
public:
    Ntdec2722(const RomImage& image, Ticks cycle)
        : RomWindow(image, cycle, 6), multicart(image.info.submapper == 1) {
        // Needs multicart to be set already, since it decides which banks are mapped.
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE000) {
        // Stops, rewinds and acknowledges in one write, so a later start at $A000 counts a full
        // 4096 cycles.
        case 0x8000: counting = false; return timer.clear();
        case 0xA000: counting = true; break;
        case 0xC000:
            if (!multicart) return;
            // The address is the data here. $C02A gives $2A: game 5, the NROM bit set, NROM-256
            // clear, CHR bank 1 and no horizontal mirroring.
            outer = address & 0x7F;
            return update();
        case 0xE000: inner = value & 7; return update();
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return timer.irq; }

    void m2(Ticks) override {
        if (counting) timer.clock();
    }

    void record(auto& r) { r(b, fixed(multicart), outer, below(8, inner), counting, timer.counter, timer.irq); }

private:
    static constexpr u16 HORIZONTAL = 0x01, NROM = 0x08, NROM_256 = 0x10;

    void update() {
        const unsigned game = 4 + (outer >> 5 & 3);
        // All four windows are set again, because an NROM game may have replaced them. A write to
        // $E000 during such a game is remembered and takes effect once the NROM bit is cleared.
        if (!multicart || !(outer & NROM)) map_windows({4, 5, u8(inner), 7});
        else b.map_nrom(game, outer & NROM_256);
        // Without the multicart latch outer stays 0, so this keeps CHR bank 0, and the mirroring
        // is left untouched.
        b.map_chr(0, 8, outer >> 1 & 3);
        if (multicart) b.set_mirroring(horizontal_if(outer & HORIZONTAL));
    }

    bool multicart;
    u16 outer = 0;
    i64 inner = 0;
    bool counting = false;
    RippleCounter<0x1000> timer;
};

} // namespace trevane::cartridge::kaiser
