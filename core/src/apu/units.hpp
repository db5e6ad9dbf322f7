#pragma once

/// The small circuits that the sound channels are made of.

#include <array>

#include "state/record.hpp"

namespace trevane::apu {

/// Note lengths in half frames, chosen by the top five bits of a channel's fourth register.
inline constexpr std::array<u8, 32> LENGTHS = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
                                               12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};

/// Whether a pulse wave is high. The sequencer walks its eight steps downwards.
constexpr bool duty_high(u64 duty, u64 step) {
    constexpr u32 WAVES = 0b00111111'11110000'11000000'10000000;
    return bit(WAVES, duty * 8 + step);
}

/// A down-counter that reloads, and clocks its channel, once in `period` + 1 clocks.
struct Timer {
    static constexpr i32 MAX = 0x7FF;

    i32 period = 0;
    i32 count = 0;

    /// Whether it reloaded.
    bool clock() {
        if (--count >= 0) return false;
        count = period;
        return true;
    }

    /// Any number of clocks at once; answers the number of reloads.
    i32 run(i32 clocks) {
        count -= clocks;
        if (count >= 0) return 0;
        const i32 reloads = (period - count) / (period + 1);
        count += reloads * (period + 1);
        return reloads;
    }

    void set_low(u8 value) { period = with_bits(period, 0x0FF, value); }
    void set_high(u8 value) { period = with_bits(period, 0x700, value << 8); }

    void record(auto& r) { r(within(0, MAX, period), within(0, MAX, count)); }
};

/// A constant volume, or a sawtooth that falls from 15 at the rate of the same four bits.
struct Envelope {
    bool start = false;
    bool looping = false;
    bool constant = false;
    u8 volume = 0;
    u8 divider = 0;
    u8 decay = 0;

    void write(u8 value) {
        looping = bit(value, 5);
        constant = bit(value, 4);
        volume = value & 0x0F;
    }

    void quarter() {
        if (start) {
            start = false;
            decay = 15;
            divider = volume;
        } else if (divider > 0) --divider;
        else {
            divider = volume;
            if (decay > 0) --decay;
            else if (looping) decay = 15;
        }
    }

    u8 volume_() const { return constant ? volume : decay; }

    void record(auto& r) { r(start, looping, constant, below(16, volume), below(16, divider), below(16, decay)); }
};

/// Ends a note. Writes take a cycle to arrive, so they can collide with a half frame; see `settle`.
struct LengthCounter {
    u8 counter = 0;
    bool halt = false;
    bool enabled = false;
    bool new_halt = false;
    u8 pending = 0; ///< A length on its way in; 0 for none.
    u8 seen = 0;    ///< The counter when that length was written.

    bool active() const { return counter > 0; }

    void set_enabled(bool on) {
        enabled = on;
        if (!on) counter = pending = 0;
    }

    void write_load(u8 value) {
        if (!enabled) return;
        pending = LENGTHS[value >> 3];
        seen = counter;
    }

    void half() {
        if (counter > 0 && !halt) --counter;
    }

    /// Takes the last cycle's writes over. A load loses to a decrement that came between.
    void settle() {
        if (pending != 0 && counter == seen) counter = pending;
        pending = 0;
        halt = new_halt;
    }

    void record(auto& r) { r(counter, halt, enabled, new_halt, pending, seen); }
};

} // namespace trevane::apu
