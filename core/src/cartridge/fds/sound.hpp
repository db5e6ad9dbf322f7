#pragma once

#include "cartridge/connector.hpp"

namespace trevane::cartridge::fds_sound {

/// A gain that is set outright, or that creeps towards 0 or 32.
struct Envelope {
    static constexpr i64 FULL = 32;
    static constexpr i64 LONGEST_PERIOD = 64 * 8 * 256;

    u64 speed = 0;
    bool increase = false;
    bool disabled = true;
    i64 gain = 0;
    i64 counter = 0;

    i64 period(u64 envelope_speed) const { return (speed * 8 + 8) * (envelope_speed + 1); }

    void write(u8 value, u64 envelope_speed);

    /// Whether a period ended.
    bool tick(i64 cycles, u64 envelope_speed) {
        if (disabled || (counter -= cycles) > 0) return false;
        counter += period(envelope_speed);
        if (increase) gain += gain < FULL;
        else gain -= gain > 0;
        return true;
    }

    void record(auto& r) {
        r(below(64, speed), increase, disabled, below(64, gain), within(0, LONGEST_PERIOD, counter));
    }
};

/// The RAM adapter's sound: a 64-step wave whose pitch a second table bends, behind a 2 kHz low-pass.
class FdsSound {
public:
    void set_enabled(bool on);
    void write(u16 address, u8 value);
    CpuRead read(u16 address) const;

    /// One processor cycle; answers whether `sample` may have changed.
    bool clock() {
        pwm_phase = (pwm_phase + 1) % 32;
        if (enabled) {
            if (envelope_speed != 0 && !envelope_halt) tick_envelopes();
            if (!wave_halt && ++divider == 16) tick();
        }
        if (stale) update_output();

        // In silence the filter comes to rest on a subnormal number, which many processors multiply very slowly.
        if (at_rest) return false;
        const double previous = filter;
        filter += (level - filter) * filter_alpha;
        at_rest = filter == previous;
        return true;
    }

    double sample() const { return filter; }

    void record(auto& r) {
        r(enabled, below(64, wave), wave_write, below(4, master_volume), volume_envelope, mod_envelope,
          below(256, envelope_speed), below(0x1000, wave_frequency), wave_halt, envelope_halt,
          below(WAVE_CYCLE, wave_accumulator), below(0x1000, mod_frequency), mod_halt, mod_force,
          below(MOD_CYCLE, mod_accumulator), below(8, mod_table), within(-64, 63, mod_counter), below(16, divider),
          below(32, pwm_phase), within(0, Envelope::FULL, volume_latch), within(0, 63 * Envelope::FULL, output),
          within(0, 64, filter), fixed(filter_alpha));
        if (r.loaded()) stale = true;
    }

private:
    // The phase of one table entry, and of the whole table.
    static constexpr u64 WAVE_ENTRY = 1 << 18, WAVE_CYCLE = 64 * WAVE_ENTRY;
    static constexpr u64 MOD_ENTRY = 1 << 13, MOD_CYCLE = 32 * MOD_ENTRY;

    u8 wave_sample() const { return wave[wave_accumulator / WAVE_ENTRY]; }
    u64 mod_position() const { return mod_accumulator / MOD_ENTRY; }
    i32 modulation() const { return mod_envelope.gain * mod_counter; }

    void tick_envelopes() {
        const i64 cycles = wave_halt ? 4 : 1;
        if (volume_envelope.tick(cycles, envelope_speed)) stale = true;
        mod_envelope.tick(cycles, envelope_speed);
    }
    void tick();
    void tick_modulator();
    void update_output();

    bool enabled = false;
    std::array<u8, 64> wave = {};
    bool wave_write = false; ///< The wave is open to the processor, and the output holds.
    u64 master_volume = 0;
    Envelope volume_envelope;
    Envelope mod_envelope;
    u64 envelope_speed = 0;
    u64 wave_frequency = 0;
    bool wave_halt = true;
    bool envelope_halt = false;
    u64 wave_accumulator = 0;
    u64 mod_frequency = 0;
    bool mod_halt = true;
    bool mod_force = false; ///< The modulator steps on every tick, whatever its frequency.
    u64 mod_accumulator = 0;
    std::array<u8, 32> mod_table = {};
    i64 mod_counter = 0;
    u64 divider = 0;
    u64 pwm_phase = 0;    ///< The chip applies its volume as a pulse width, which only $4096 shows here.
    u64 volume_latch = 0; ///< Follows the volume envelope only while the wave is at its first entry.
    i64 output = 0;
    double filter = 0;
    double filter_alpha = 0.006996619138125659;

    // Not saved.
    double level = 0;     ///< The filter's input.
    bool stale = true;    ///< `volume_latch`, `output` and `level` may be out of date.
    bool at_rest = false; ///< The filter has come as close to `level` as it can.
};

} // namespace trevane::cartridge::fds_sound
