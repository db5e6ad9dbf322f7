#include "ym2413/opll.hpp"

#include <algorithm>

namespace ym2413::opll {
namespace {

/// Between two powers of two, a rate is made by leaving out some of every eight steps. Column 0 is bit 0.
constexpr bool step_pattern(u32 rate, u32 column) {
    constexpr u32 ROWS = 0b11111110'11101110'10111010'10101010;
    return bit(ROWS, rate % 4 * 8 + column % 8);
}

/// The fastest rates step in every sample, and the pattern chooses between two sizes of step.
constexpr bool large_step(u32 rate, u32 counter) { return step_pattern(rate, 2 * (counter >> 2)); }

[[gnu::always_inline]] constexpr i32 decay_step(u32 rate, u32 counter) {
    if (rate < 4) return 0;
    if (rate < 52) {
        const u32 shift = 13 - rate / 4;
        return counter % (1u << shift) == 0 && step_pattern(rate, counter >> shift);
    }
    if (rate < 56) return large_step(rate, counter) || counter % 2;
    if (rate < 60) return 1 + large_step(rate, counter);
    return 2;
}

/// The attack is exponential: each step takes off a share of the attenuation that is left.
[[gnu::noinline]] i32 attack_step(i32 envelope, u32 rate, u32 counter) {
    if (rate < 4 || rate > 59) return envelope;
    if (rate >= 48) return envelope - (envelope >> (16 - rate / 4 - large_step(rate, counter))) - 1;

    const u32 shift = 13 - rate / 4;
    const bool due = counter % (1u << shift) < 4 && step_pattern(rate, counter >> shift);
    return due ? envelope - (envelope >> 4) - 1 : envelope;
}

/// The tremolo's triangle of 210 steps: 15 at the bottom, 3 at the top, and 8 at each level between.
constexpr i32 tremolo(i32 step) {
    if (step < 15) return 0;
    return step < 114 ? (step - 7) / 8 : (217 - step) / 8;
}

/// Outputs are in ones' complement.
constexpr i32 to_twos_complement(i32 word) { return word + (word < 0); }

/// Each drum is put out a second time, in a turn of the next round that a modulator leaves unused.
constexpr std::array<u8, OPLL::SLOTS> REPEATED_DRUM = {13, 14, 15, 0, 0, 0, 16, 17};

} // namespace

// With the round unrolled and its steps inlined, each slot's channel and role are known at compile time.
void OPLL::run(u64 clocks) {
    const u64 total = clocks + leftover_clocks;
    leftover_clocks = total % CLOCKS_PER_SLOT;
    for (u64 turns = total / CLOCKS_PER_SLOT; turns > 0;) {
        const u64 count = std::min(turns, SLOTS - slot);
        const u32 due = ((1u << count) - 1) << slot;
        if (slot == 0) begin_sample();
#pragma GCC unroll 18
        for (unsigned s = 0; s < SLOTS; ++s)
            if (bit(due, s)) {
                run_slot(s);
                noise = ((noise ^ noise >> 14) & 1) << 22 | noise >> 1;
            }
        turns -= count;
        slot += count;
        if (slot == SLOTS) finish_sample();
    }
}

void OPLL::begin_sample() {
    eg_counter = (eg_counter + 1) & EG_COUNTER_MASK;
    if (test & TEST_HOLD_LFOS) am_counter = pm_counter = 0;
    else {
        const bool fast = test & TEST_FAST_LFOS;
        am_counter = (am_counter + (fast ? 64 : 1)) % AM_PERIOD;
        pm_counter = (pm_counter + (fast ? 1024 : 1)) % PM_PERIOD;
    }
    am_level = tremolo(am_counter / 64);
}

void OPLL::finish_sample() {
    melody_samples.push_back(std::exchange(melody_sum, 0));
    rhythm_samples.push_back(std::exchange(rhythm_sum, 0));
    slot = 0;
}

[[gnu::always_inline]] inline void OPLL::run_slot(unsigned s) {
    const unsigned channel = channel_of(s);
    const bool drums_run = variant.rhythm_section && rhythm;
    if (drums_run && REPEATED_DRUM[s]) rhythm_sum += to_twos_complement(slots[REPEATED_DRUM[s]].rhythm_level);
    if (channel >= variant.melody_channels && !(drums_run && channel >= FIRST_DRUM_CHANNEL)) return;

    step_envelope(s);
    const i32 phase = step_phase(slots[s]);
    if (is_drum_channel(channel)) {
        slots[s].rhythm_level = percussion_word(s, phase);
        rhythm_sum += to_twos_complement(slots[s].rhythm_level);
    } else melody_sum += to_twos_complement(melodic_word(s, phase));
}

inline u32 OPLL::effective_rate(const Slot& op, u32 rate) {
    return rate == 0 ? 0 : std::min(4 * rate + op.rate_boost, 63u);
}

[[gnu::always_inline]] inline void OPLL::step_envelope(unsigned s) {
    Slot& op = slots[s];
    if (const i32 step = decay_step(effective_rate(op, step_stage(s)), eg_counter))
        op.envelope = std::min(op.envelope + step, MAX_ATTENUATION);
}

/// Takes the envelope through its stages and its attack, and answers the rate at which it is to fade.
[[gnu::always_inline]] inline u32 OPLL::step_stage(unsigned s) {
    Slot& op = slots[s];
    const unsigned channel = channel_of(s);
    const bool modulates = !is_carrier(s) && !is_split_channel(channel);

    // A note first damps what is left of the one before. When its carrier has fallen silent both phases restart.
    if (modulates) {
        const Slot& carrier = slots[carrier_of(channel)];
        if (carrier.eg_state == DAMP && carrier.key_on && carrier.envelope >= SILENT) op.phase = 0;
    } else if (!op.key_on) {
        if (bit(registers[KEY_BLOCK + channel], 5)) return variant.sustain_release_rate;
        return op.eg_type ? op.release_rate : variant.percussive_release_rate;
    }

    if (op.eg_state == DAMP) {
        if (op.envelope < SILENT) return variant.damp_rate;
        if (!modulates) op.phase = 0;
        const bool instant = effective_rate(op, op.attack_rate) >= 60;
        if (instant) op.envelope = 0;
        op.eg_state = instant ? DECAY : ATTACK;
        return 0;
    }
    if (op.eg_state == ATTACK) {
        if (op.envelope != 0) {
            op.envelope = attack_step(op.envelope, effective_rate(op, op.attack_rate), eg_counter);
            return 0;
        }
        op.eg_state = DECAY;
    }
    if (op.eg_state == DECAY) {
        if (u32(op.envelope) / 8 != op.sustain_level) return op.decay_rate;
        op.eg_state = SUSTAIN;
    }
    return op.eg_type ? 0 : op.release_rate;
}

/// Answers the ten bits of the phase that reach the operator.
[[gnu::always_inline]] inline i32 OPLL::step_phase(Slot& op) const {
    if (test & TEST_HOLD_PHASE) return op.phase = 0;

    op.phase = (op.phase + op.increments[pm_counter >> 10 & 7]) & PHASE_MASK;
    return op.phase >> 9;
}

/// What the slot adds to the sample. A carrier hears what its modulator made in the round before.
[[gnu::always_inline]] inline i32 OPLL::melodic_word(unsigned s, i32 phase) {
    Channel& c = channels[channel_of(s)];
    if (is_carrier(s)) return operate(slots[s], phase + 2 * c.mod_prev) >> 3;

    if (c.feedback != 0) phase += (c.mod_prev + c.mod_out) >> (8 - c.feedback);
    c.mod_prev = std::exchange(c.mod_out, operate(slots[s], phase));
    return 0;
}

/// The bass drum is ordinary FM and the tom-tom a sine. The other three jump between a few points of the wave.
[[gnu::noinline]] i32 OPLL::percussion_word(unsigned s, i32 phase) {
    const bool noise_bit = bit(noise, 0);
    switch (s) {
    case BASS_MODULATOR:
    case BASS: return melodic_word(s, phase);
    case HI_HAT: phase = variant.hat_phases[noise_bit + 2 * !cymbal_bit()]; break;
    case SNARE: phase = bit(phase, 8) << 9 | (bit(phase, 8) ^ noise_bit) << 8; break;
    case CYMBAL: phase = cymbal_bit() << 9 | 0x100; break;
    case TOM_TOM: break;
    }
    return operate(slots[s], phase) >> 3;
}

/// The metallic square wave of the hi-hat and the cymbal, mixed from the phases of both.
bool OPLL::cymbal_bit() const {
    const u32 hat = slots[HI_HAT].phase, cymbal = slots[CYMBAL].phase;
    return bit(hat, 11) != bit(hat, 16) || bit(hat, 12) != bit(cymbal, 14) || bit(cymbal, 12) != bit(cymbal, 14);
}

/// The attenuated sine at the low ten bits of `input`, in ones' complement.
[[gnu::always_inline]] inline i32 OPLL::operate(const Slot& op, i32 input) const {
    const i32 envelope = test & TEST_NO_ENVELOPE ? 0 : op.envelope;
    if (envelope >= SILENT) return 0;

    const i32 attenuation = std::min(envelope + op.scaled_level + (op.am ? am_level : 0), MAX_ATTENUATION);
    const i32 level = attenuation * 16 + rom->log_sin[(bit(input, 8) ? ~input : input) & 0xFF];
    const i32 magnitude = (rom->exp[~level & 0xFF] + 1024) >> (level >> 8);
    if (!bit(input, 9)) return magnitude;
    return op.half_wave ? ~0 : ~magnitude;
}

} // namespace ym2413::opll
