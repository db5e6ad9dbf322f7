#pragma once

#include "apu/units.hpp"

namespace trevane::cartridge::mmc5_sound {

/// The console's pulse channel without the sweep unit, and so without its muting of the highest notes.
class Mmc5Pulse {
public:
    void write(unsigned register_, u8 value);
    void set_enabled(bool on);
    void clock_frame();

    /// Whether the wave moved on by a step.
    bool clock_timer() {
        if (timer-- > 0) [[likely]]
            return false;
        timer = period;
        step = (step - 1) & 7;
        return true;
    }

    bool active() const { return length > 0; }
    u8 output() const { return active() && apu::duty_high(duty, step) ? envelope.volume_() : 0; }

    void record(auto& r) {
        r(below(4, duty), envelope.looping, envelope.constant, below(16, envelope.volume), below(0x800, period),
          below(0x800, timer), below(8, step), length, enabled, envelope.start, below(16, envelope.divider),
          below(16, envelope.decay));
    }

private:
    bool halt() const { return envelope.looping; }

    u64 duty = 0;
    apu::Envelope envelope;
    u16 period = 0;
    u16 timer = 0;
    u64 step = 0;
    u8 length = 0;
    bool enabled = false;
};

/// Two pulse channels and an eight-bit DAC, at $5000-$5015.
class Mmc5Sound {
public:
    void write(u16 address, u8 value);

    /// The status at $5010 or $5015.
    u8 read(u16 address);

    /// In read mode, the DAC takes every byte that the processor reads from $8000-$BFFF.
    bool captures_reads() const { return pcm_read; }

    /// A zero is no level: it marks the end of a sample, and raises the interrupt.
    void dac(u8 value);

    bool irq() const { return pcm_irq && pcm_irq_enabled; }

    void m2() {
        timer_phase = !timer_phase;
        if (timer_phase) {
            if (pulses[0].clock_timer()) mix();
            if (pulses[1].clock_timer()) mix();
        }
        if (--frame_countdown == 0) [[unlikely]]
            clock_frame();
    }

    double output() const { return output_sample; }

    void record(auto& r) {
        r(pulses, pcm_read, pcm_irq_enabled, pcm_irq, pcm, timer_phase, within(1, FRAME_CYCLES, frame_countdown),
          within(level(2 * 15, 255), 0.0, output_sample), fixed(pulse_gain), fixed(pcm_gain));
    }

private:
    /// There is no frame sequencer: envelopes and lengths alike step at about 240 Hz.
    static constexpr u32 FRAME_CYCLES = 7424;

    /// The chip's output is inverted relative to the console's.
    double level(int pulse_sum, u8 sample) const { return -(pulse_gain * pulse_sum + pcm_gain * sample); }

    void mix() { output_sample = level(pulses[0].output() + pulses[1].output(), pcm); }
    void clock_frame();

    std::array<Mmc5Pulse, 2> pulses;
    bool pcm_read = false;
    bool pcm_irq_enabled = false;
    bool pcm_irq = false;
    u8 pcm = 0;
    bool timer_phase = false;
    u32 frame_countdown = FRAME_CYCLES;
    double output_sample = 0.0;
    double pulse_gain = 0.011173569733950171;
    double pcm_gain = 0.003054099799531779;
};

} // namespace trevane::cartridge::mmc5_sound
