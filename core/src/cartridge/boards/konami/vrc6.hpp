#pragma once

#include "cartridge/boards/konami/vrc_irq.hpp"
#include "cartridge/connector.hpp"

namespace trevane::cartridge::konami {

/// The divider at the head of each VRC6 sound channel.
struct Vrc6Timer {
    /// The channel's second and third registers.
    void write(unsigned index, u8 value) {
        if (index == 1) period = with_low_byte(period, value);
        else {
            period = with_high_byte(period, value & 0x0F);
            enabled = bit(value, 7);
        }
    }

    bool expires(u32 shift) {
        if (counter-- != 0) return false;
        counter = period >> shift;
        return true;
    }

    void record(auto& r) { r(period, enabled, counter); }

    u16 period = 0;
    bool enabled = false;
    u16 counter = 0;
};

/// Sixteen steps, of which one to eight are high, or all of them.
class Vrc6Pulse {
public:
    void write(unsigned index, u8 value) {
        if (index == 0) control = value;
        else timer.write(index, value);
        if (!timer.enabled) step = 15;
    }

    /// Answers whether the channel took a step.
    bool clock(u32 shift) {
        if (!timer.enabled || !timer.expires(shift)) return false;
        step = (step - 1) & 15;
        return true;
    }

    int output() const {
        const bool high = bit(control, 7) || step <= (control >> 4 & 7);
        return timer.enabled && high ? control & 0x0F : 0;
    }

    void record(auto& r) { r(control, timer, below(16, step)); }

private:
    u8 control = 0;
    Vrc6Timer timer;
    u8 step = 15;
};

/// An accumulator that gains the rate on every second step and is cleared on the fourteenth.
class Vrc6Saw {
public:
    void write(unsigned index, u8 value) {
        if (index == 0) rate = value & 0x3F;
        else timer.write(index, value);
        if (!timer.enabled) step = accumulator = 0;
    }

    /// Answers whether the channel took a step. Unlike a pulse's, its divider runs on while it is disabled.
    bool clock(u32 shift) {
        if (!timer.expires(shift) || !timer.enabled) return false;
        if (++step == STEPS) step = accumulator = 0;
        else if (step % 2 == 0) accumulator += rate;
        return true;
    }

    int output() const { return timer.enabled ? accumulator >> 3 : 0; }

    void record(auto& r) { r(rate, timer, below(STEPS, step), accumulator); }

private:
    static constexpr u8 STEPS = 14;

    u8 rate = 0;
    Vrc6Timer timer;
    u8 step = 0;
    u8 accumulator = 0;
};

/// Mappers 24 and 26: the VRC6, with two pulse channels and a sawtooth. The second board crosses A0 and A1.
class Vrc6 final : public Saved<Vrc6> {
public:
    Vrc6(const RomImage& image, Ticks cycle) : Saved(image, cycle), swap_lines(image.info.mapper == 26) {
        b.prg_ram_enabled = false;
        b.map_prg(0, 16, 0);
        b.map_last_prg(8);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        const unsigned index = swap_lines ? reversed_bits(address, 2) : address & 3;
        switch (address & 0xF000) {
        case 0x8000: return b.map_prg(0, 16, value & 0x0F);
        case 0x9000: return index == 3 ? write_frequency_control(value) : sound_write(pulses[0], index, value);
        case 0xA000: return sound_write(pulses[1], index, value);
        case 0xB000: return index == 3 ? write_banking(value) : sound_write(saw, index, value);
        case 0xC000: return b.map_prg(2, 8, value & 0x1F);
        case 0xD000: chr_registers[index] = value; return update_chr();
        case 0xE000: chr_registers[4 + index] = value; return update_chr();
        case 0xF000:
            if (index == 0) vrc_irq.latch = value;
            else if (index == 1) vrc_irq.control(value);
            else if (index == 2) vrc_irq.acknowledge();
        }
    }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override {
        vrc_irq.m2();
        if (halt) return;
        bool stepped = saw.clock(shift);
        stepped |= pulses[0].clock(shift);
        stepped |= pulses[1].clock(shift);
        if (stepped) expansion_ = mix();
    }
    bool irq() const override { return vrc_irq.irq; }

    bool expansion_audio() const override { return true; }
    double expansion() override { return expansion_; }

    void record(auto& r) {
        r(b, vrc_irq, fixed(swap_lines), banking, chr_registers, pulses, saw, halt, shift, fixed(gain), expansion_);
        r.require((shift == 0 || shift == 4 || shift == 8) && expansion_ == mix());
    }

private:
    double mix() const { return (pulses[0].output() + pulses[1].output() + saw.output()) * gain; }

    void sound_write(auto& channel, unsigned index, u8 value) {
        channel.write(index, value);
        expansion_ = mix();
    }

    void write_frequency_control(u8 value) {
        halt = bit(value, 0);
        shift = bit(value, 2) ? 8 : bit(value, 1) ? 4 : 0;
    }

    void write_banking(u8 value) {
        b.enable_prg_ram(bit(value, 7));
        b.set_mirroring(two_bit_mirroring(value >> 2));
        banking = value & 0x3F;
        update_chr();
    }

    /// The mode says how many windows have a register each; the rest go in pairs. A pair is a true bank of 2 KiB
    /// only while bit 5 passes A10 through.
    void update_chr() {
        const unsigned mode = banking & 3;
        const unsigned singles = mode == 0 ? 8 : mode == 1 ? 0 : 4;
        for (unsigned window = 0; window < singles; ++window) b.map_chr(window, 1, chr_registers[window]);
        for (unsigned window = singles; window < 8; ++window) {
            const u8 bank = chr_registers[singles + (window - singles) / 2];
            b.map_chr(window, 1, bit(banking, 5) ? with_bits(bank, 1, window) : bank);
        }
    }

    VrcIrq vrc_irq;
    bool swap_lines;
    u8 banking = 0;
    std::array<u8, 8> chr_registers = {};
    std::array<Vrc6Pulse, 2> pulses;
    Vrc6Saw saw;
    bool halt = false;
    u32 shift = 0;
    double gain = 0.010190416711661683;
    double expansion_ = 0;
};

} // namespace trevane::cartridge::konami
