#pragma once

/// The five sound channels. The triangle's timer counts processor cycles; the others count APU cycles, which
/// are twice as long. `clock_timer` answers whether the output may have changed, and `run` stands for any number
/// of such clocks during which it cannot.

#include <algorithm>

#include "apu/tables.hpp"
#include "apu/units.hpp"

namespace trevane::apu {

struct Pulse {
    static constexpr i32 MIN_PERIOD = 8;

    bool ones_complement; ///< The first pulse's sweep adder has no carry in, so it subtracts one more.
    Envelope envelope;
    LengthCounter length;
    u64 duty = 0;
    u64 step = 0;
    Timer timer;
    bool sweep_enabled = false;
    u8 sweep_period = 0;
    bool sweep_negate = false;
    u8 sweep_shift = 0;
    u8 sweep_divider = 0;
    bool sweep_reload = false;
    i32 target = 0;
    u8 output = 0;

    explicit Pulse(bool ones_complement) : ones_complement(ones_complement) {}

    void write(unsigned register_, u8 value);
    void half();
    void update_target();

    /// The sweep unit mutes the channel even while it is switched off.
    bool muted() const { return timer.period < MIN_PERIOD || target > Timer::MAX; }
    u8 amplitude() const { return length.active() && !muted() ? envelope.volume_() : 0; }
    void update_output() { output = duty_high(duty, step) ? amplitude() : 0; }

    bool clock_timer() {
        if (!timer.clock()) return false;
        step = (step - 1) % 8;
        update_output();
        return true;
    }
    void run(i32 clocks) { step = (step - timer.run(clocks)) % 8; }

    void record(auto& r) {
        r(fixed(ones_complement), envelope, length, below(4, duty), below(8, step), timer, sweep_enabled,
          below(8, sweep_period), sweep_negate, below(8, sweep_shift), below(8, sweep_divider), sweep_reload,
          within(0, 2 * Timer::MAX, target), below(16, output));
    }
};

struct Triangle {
    LengthCounter length;
    bool control = false; ///< Halts the length counter and keeps the linear counter reloading.
    u8 linear_period = 0;
    u8 linear_counter = 0;
    bool linear_reload = false;
    Timer timer;
    u64 step = 0;
    u8 output = 15;

    void write(unsigned register_, u8 value);
    void quarter();

    /// A stopped triangle holds its last output.
    bool running() const { return linear_counter > 0 && length.active(); }

    bool clock_timer() {
        if (!timer.clock() || !running()) return false;
        step = (step + 1) % 32;
        output = step < 16 ? 15 - step : step - 16;
        return true;
    }
    void run(i32 clocks) { timer.run(clocks); }

    void record(auto& r) {
        r(length, control, below(128, linear_period), below(128, linear_counter), linear_reload, timer,
          below(32, step), below(16, output));
    }
};

struct Noise {
    static constexpr u8 LONG_MODE = 1, SHORT_MODE = 6;

    const Tables::Periods* periods;
    Envelope envelope;
    LengthCounter length;
    u8 mode_bit = LONG_MODE; ///< The second tap of the shift register.
    Timer timer;
    u16 shift = 1;
    u8 output = 0;

    explicit Noise(const Tables::Periods& periods);

    void write(unsigned register_, u8 value);

    u8 amplitude() const { return length.active() ? envelope.volume_() : 0; }
    void update_output() { output = shift & 1 ? 0 : amplitude(); }

    bool clock_timer() {
        if (!timer.clock()) return false;
        shift_by(1);
        update_output();
        return true;
    }
    void run(i32 clocks) {
        // Feedback takes at least nine steps to reach a tap, so that many can be made at once.
        for (i32 steps = timer.run(clocks); steps > 0; steps -= 9) shift_by(std::min(steps, 9));
    }

    void record(auto& r) {
        r(envelope, length, mode_bit, timer, below(0x8000, shift), below(16, output));
        r.require(mode_bit == LONG_MODE || mode_bit == SHORT_MODE);
    }

private:
    void shift_by(i32 steps) {
        const u32 feedback = shift ^ shift >> mode_bit;
        shift = (shift | feedback << 15) >> steps & 0x7FFF;
    }
};

/// The delta-modulation channel: each bit of a sample in memory moves a seven-bit level up or down by two.
struct Dmc {
    static constexpr u16 SAMPLE_BASE = 0xC000;
    static constexpr u16 MAX_LENGTH = 0xFF * 16 + 1;

    const Tables::Periods* rates;
    bool irq_enabled = false;
    bool looping = false;
    Timer timer;
    u8 level = 0;
    u16 sample_address = SAMPLE_BASE;
    u16 sample_length = 1;
    u16 address = SAMPLE_BASE;
    u16 remaining = 0;
    std::optional<u8> buffer;
    u8 shift = 0;
    u8 bits = 8;
    bool silence = true;
    bool irq = false;
    bool fired = false; ///< The timer reloaded in this processor cycle.

    explicit Dmc(const Tables::Periods& rates);

    void write(unsigned register_, u8 value);

    void restart() {
        address = sample_address;
        remaining = sample_length;
    }
    bool wants_byte() const { return !buffer && remaining != 0; }

    bool clock_timer() {
        if (!timer.clock()) return false;
        play_bit();
        return true;
    }
    void run(i32 clocks) { timer.run(clocks); }

    /// Whether this cycle's bit was the last of its byte. Then `silence` tells that no other byte was ready.
    bool byte_ended() const { return fired && bits == 8; }

    void record(auto& r) {
        r(irq_enabled, looping, timer, below(128, level), within(SAMPLE_BASE, 0xFFFF, sample_address),
          within(1, MAX_LENGTH, sample_length), within(0x8000, 0xFFFF, address), within(0, MAX_LENGTH, remaining),
          buffer, shift, within(1, 8, bits), silence, irq, fired);
    }

private:
    void play_bit();
};

} // namespace trevane::apu
