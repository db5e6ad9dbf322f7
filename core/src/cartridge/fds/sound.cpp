/*
 * Produces the adapter's sound from its registers. The inline `clock` counts processor cycles and
 * calls `tick` on every 16th while the wave runs; that moves the modulator, then the wave by a
 * pitch that the modulation bends. Register writes and ticks only mark the output as stale, and
 * `update_output` works out a new level for the filter before it next runs. Phases are fixed-point
 * accumulators whose upper bits select a table entry.
 */
#include "cartridge/fds/sound.hpp"

#include <algorithm>

namespace trevane::cartridge::fds_sound {
namespace {

constexpr u8 MOD_RESET = 4;

/// What each table entry adds to the modulation counter. `MOD_RESET` clears it instead; its step shows only in
/// $4095.
constexpr std::array<i8, 8> MOD_STEPS = {0, 1, 2, 4, -4, -4, -2, -1};

constexpr std::array<double, 4> MASTER_VOLUMES = {1.0, 2.0 / 3, 2.0 / 4, 2.0 / 5};

// Wraps into -64 to 63, as a 7-bit counter does: 63 + 4 = 67 becomes -61.
constexpr i64 signed_7_bits(i64 value) { return ((value + 64) & 0x7F) - 64; }

} // namespace

void Envelope::write(u8 value, u64 envelope_speed) {
    speed = value & 0x3F;
    increase = bit(value, 6);
    disabled = bit(value, 7);
    // In this mode the speed bits are the gain itself. It may reach 63; `update_output` limits
    // what is heard to 32.
    if (disabled) gain = speed;
    counter = period(envelope_speed);
}

void FdsSound::set_enabled(bool on) {
    enabled = on;
    // Set before the early return, as switching off also needs `update_output` to bring the level
    // to 0.
    stale = true;
    if (on) return;
    wave_accumulator = volume_latch = 0;
    mod_counter = volume_envelope.gain = 0;
}

void FdsSound::write(u16 address, u8 value) {
    stale = true;
    switch (address) {
    case 0x4080:
        if (!enabled) break;
        volume_envelope.write(value, envelope_speed);
        if (volume_envelope.disabled && volume_envelope.gain == 0) volume_latch = 0; // Muting does not wait.
        break;
    case 0x4082: wave_frequency = with_bits(wave_frequency, 0x0FF, value); break;
    case 0x4083:
        wave_frequency = with_bits(wave_frequency, 0xF00, value << 8);
        wave_halt = bit(value, 7);
        envelope_halt = bit(value, 6);
        // A halt restarts the wave, so it resumes at its first entry with a full 16 cycles before
        // the next tick.
        if (wave_halt) wave_accumulator = divider = 0;
        if (envelope_halt)
            for (Envelope* envelope : {&volume_envelope, &mod_envelope})
                envelope->counter = envelope->period(envelope_speed);
        break;
    case 0x4084: mod_envelope.write(value, envelope_speed); break;
    case 0x4085:
        if (enabled) mod_counter = signed_7_bits(value);
        break;
    case 0x4086: mod_frequency = with_bits(mod_frequency, 0x0FF, value); break;
    case 0x4087:
        mod_frequency = with_bits(mod_frequency, 0xF00, value << 8);
        mod_halt = bit(value, 7);
        mod_force = bit(value, 6);
        // Goes back to the start of the current entry, so that writes to $4088 fill whole entries.
        if (mod_halt) mod_accumulator -= mod_accumulator % MOD_ENTRY;
        break;
    case 0x4088:
        if (!enabled || !mod_halt) break;
        mod_table[mod_position()] = value & 7;
        // Each write moves on one entry, so 32 writes fill the table and end where they began.
        mod_accumulator = (mod_accumulator + MOD_ENTRY) % MOD_CYCLE;
        break;
    case 0x4089:
        wave_write = bit(value, 7);
        master_volume = value & 3;
        break;
    case 0x408A: envelope_speed = value; break;
    default:
        if ((address & 0xFFC0) == 0x4040 && wave_write) wave[address & 0x3F] = value & 0x3F;
    }
}

CpuRead FdsSound::read(u16 address) const {
    if ((address & 0xFFC0) == 0x4040) return partly_driven(wave_write ? wave[address & 0x3F] : wave_sample(), 0xC0);
    switch (address) {
    case 0x4090: return partly_driven(volume_envelope.gain, 0xC0);
    case 0x4091: return wave_accumulator >> 12 & 0xFF;
    case 0x4092: return partly_driven(mod_envelope.gain, 0xC0);
    case 0x4093: return partly_driven(mod_accumulator >> 5 & 0x7F, 0x80);
    case 0x4094: return modulation() >> 4 & 0xFF;
    case 0x4095: return MOD_STEPS[mod_table[mod_position()]] & 0x0F;
    // The phase runs from 0 to 31, so a volume of 32 lets the sample through all the time and 0
    // never.
    case 0x4096: return partly_driven(pwm_phase < volume_latch ? wave_sample() : 0, 0xC0);
    case 0x4097: return partly_driven(mod_counter & 0x7F, 0x80);
    default: return std::nullopt;
    }
}

void FdsSound::tick() {
    divider = 0;
    // The modulator goes first, so this tick's pitch already uses its new counter.
    if (!mod_halt) tick_modulator();

    // The pitch factor is in 64ths. The chip rounds a positive product up, and by twice as much as one would think.
    i32 bend = modulation();
    // Gain 10 and counter 5 give 50, then 82, and so a factor of 69 instead of 67. The test is of
    // bit 11, not of the sign: a product of 2500 is left alone.
    if ((bend & 0x0F) != 0 && !(bend & 0x800)) bend += 32;
    const u64 factor = ((bend >> 4) + 64) & 0xFF;
    // At the unbent factor of 64, a frequency of 1024 takes 256 ticks for the whole wave.
    wave_accumulator = (wave_accumulator + factor * wave_frequency) % WAVE_CYCLE;
    stale = true;
}

void FdsSound::tick_modulator() {
    constexpr u64 STEP = MOD_ENTRY / 2; // Each entry is used twice.
    // Only the part below one step is added up here, and its carry decides whether to step: 4000 +
    // 200 leaves 104 and steps once. Both terms are below 4096, so there is never a second carry.
    const u64 fraction = mod_accumulator % STEP + mod_frequency;
    mod_accumulator = with_bits(mod_accumulator, STEP - 1, fraction);
    if (fraction < STEP && !mod_force) return;

    const u8 entry = mod_table[mod_position()];
    mod_counter = entry == MOD_RESET ? 0 : signed_7_bits(mod_counter + MOD_STEPS[entry]);
    mod_accumulator = (mod_accumulator + STEP) % MOD_CYCLE;
}

void FdsSound::update_output() {
    if (enabled) {
        // Runs even while `wave_write` holds the output.
        if (wave_accumulator < WAVE_ENTRY) volume_latch = std::min(volume_envelope.gain, Envelope::FULL);
        if (!wave_write) output = wave_sample() * volume_latch;
    } else output = 0;
    level = output * MASTER_VOLUMES[master_volume] / Envelope::FULL;
    stale = at_rest = false;
}

} // namespace trevane::cartridge::fds_sound
