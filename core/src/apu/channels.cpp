/*
 * Holds what the channels do on register writes, on quarter and half frames, and when the sample
 * channel plays a bit. Writes change periods and flags, which the inline timer clocks in the
 * header then work from. Halt bits and length loads are handed to the length counter, to be
 * settled later by the owner.
 */
#include "apu/channels.hpp"

namespace trevane::apu {
namespace {

/// The reload value of a timer that counts APU cycles, from a register's low four bits.
i32 period_from(const Tables::Periods& table, u8 value) { return table[value & 0x0F] / 2 - 1; }

} // namespace

void Pulse::write(unsigned register_, u8 value) {
    switch (register_) {
    case 0:
        duty = value >> 6;
        envelope.write(value);
        length.new_halt = bit(value, 5);
        break;
    case 1:
        sweep_enabled = bit(value, 7);
        sweep_period = value >> 4 & 7;
        sweep_negate = bit(value, 3);
        sweep_shift = value & 7;
        sweep_reload = true;
        break;
    case 2: timer.set_low(value); break;
    case 3:
        timer.set_high(value);
        length.write_load(value);
        step = 0;
        envelope.start = true;
        break;
    }
    // The order matters: muting depends on the target, and the output on muting.
    update_target();
    update_output();
}

void Pulse::half() {
    // The divider is tested before it is reloaded below. The new period needs a new target at
    // once, or the next sweep would repeat this one.
    if (sweep_divider == 0 && sweep_enabled && sweep_shift != 0 && !muted()) {
        timer.period = target;
        update_target();
        update_output();
    }
    // A period of 2 runs 2, 1, 0 and so sweeps on every third half frame.
    if (sweep_divider == 0 || sweep_reload) sweep_divider = sweep_period;
    else --sweep_divider;
    sweep_reload = false;
}

void Pulse::update_target() {
    const i32 change = timer.period >> sweep_shift;
    // From period 400 with shift 2, adding gives 500; negating gives 299 on the first pulse and
    // 300 on the second. Results below 0 become 0.
    target = std::max(timer.period + (sweep_negate ? -change - ones_complement : change), 0);
}

void Triangle::write(unsigned register_, u8 value) {
    switch (register_) {
    case 0:
        control = length.new_halt = bit(value, 7);
        linear_period = value & 0x7F;
        break;
    case 2: timer.set_low(value); break;
    case 3:
        timer.set_high(value);
        length.write_load(value);
        linear_reload = true;
        break;
    }
}

void Triangle::quarter() {
    if (linear_reload) linear_counter = linear_period;
    else if (linear_counter > 0) --linear_counter;
    // While `control` is set the flag stays up, so the counter is reloaded on each quarter frame
    // instead of counting down.
    if (!control) linear_reload = false;
}

Noise::Noise(const Tables::Periods& periods) : periods(&periods), timer{.period = period_from(periods, 0)} {}

void Noise::write(unsigned register_, u8 value) {
    switch (register_) {
    case 0:
        envelope.write(value);
        length.new_halt = bit(value, 5);
        break;
    case 2:
        mode_bit = bit(value, 7) ? SHORT_MODE : LONG_MODE;
        timer.period = period_from(*periods, value);
        break;
    case 3:
        length.write_load(value);
        envelope.start = true;
        break;
    }
    update_output();
}

Dmc::Dmc(const Tables::Periods& rates) : rates(&rates), timer{.period = period_from(rates, 0)} {}

void Dmc::write(unsigned register_, u8 value) {
    switch (register_) {
    case 0:
        irq_enabled = bit(value, 7);
        if (!irq_enabled) irq = false;
        looping = bit(value, 6);
        timer.period = period_from(*rates, value);
        if (fired) timer.count = timer.period; // A reload in this very cycle already sees the new rate.
        break;
    case 1: level = value & 0x7F; break;
    // Address and length take effect at the next `restart`. They reach from 0xC000 to 0xFFC0 and
    // from 1 to 4081 bytes.
    case 2: sample_address = SAMPLE_BASE + value * 64; break;
    case 3: sample_length = value * 16 + 1; break;
    }
}

void Dmc::play_bit() {
    fired = true;
    if (!silence) {
        const int moved = level + (shift & 1 ? 2 : -2);
        // A move past either end is dropped, not clamped: 126 stays 126 on a set bit, and 1 stays
        // 1 on a clear one.
        if (moved >= 0 && moved <= 127) level = moved;
    }
    shift >>= 1;
    if (--bits > 0) return;

    bits = 8;
    // With no byte buffered, the level holds still for the next eight bits.
    silence = !buffer;
    if (buffer) shift = *buffer;
    buffer.reset();
}

} // namespace trevane::apu
