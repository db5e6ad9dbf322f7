#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "ym2413/tables.hpp"
#include "ym2413/variants.hpp"

namespace ym2413::opll {

/// The YM2413 FM synthesizer. One operator serves 18 slots in turn, a modulator and a carrier for each of nine
/// channels, taking four input clocks over each; a round of them makes one sample.
class OPLL {
public:
    static constexpr unsigned CHANNELS = 9, SLOTS = 18, CLOCKS_PER_SLOT = 4;
    static constexpr unsigned CLOCKS_PER_SAMPLE = SLOTS * CLOCKS_PER_SLOT;

    /// The most that one slot adds to a sample or takes from it, and the most that they all can.
    static constexpr i32 SLOT_PEAK = 255, SAMPLE_PEAK = SLOTS * SLOT_PEAK;

    explicit OPLL(const variants::OPLLVariant& variant) : variant(variant) { reset(); }

    /// The sample in progress and those not yet taken are kept.
    void reset();

    /// With `a0` low the address latch, with it high the register that the latch names.
    void write(bool a0, u8 value);

    void run(u64 clocks);

    /// Hands each finished sample to `receive(melody, rhythm)`, oldest first, and forgets them.
    void take_outputs(auto&& receive) {
        for (std::size_t i = 0; i < melody_samples.size(); ++i) receive(melody_samples[i], rhythm_samples[i]);
        melody_samples.clear();
        rhythm_samples.clear();
    }

    /// The chip's state as one field list for saving and loading. `r(fields...)` moves fields, `r.loaded()` tells
    /// that they have been read without a fault, and `r.require` refuses the record.
    void record(auto& r);

private:
    static constexpr u32 DAMP = 0, ATTACK = 1, DECAY = 2, SUSTAIN = 3;
    static constexpr i32 MAX_ATTENUATION = 127;
    static constexpr i32 SILENT = 124; ///< From this attenuation on an envelope mutes its operator.
    static constexpr u32 PHASE_MASK = 0x7FFFF, EG_COUNTER_MASK = 0xFFFFFF;
    static constexpr i32 AM_PERIOD = 13440, PM_PERIOD = 8192;

    // The register file; the last three are the first of nine.
    static constexpr unsigned RHYTHM = 0x0E, TEST = 0x0F, F_NUMBER = 0x10, KEY_BLOCK = 0x20, INSTRUMENT = 0x30;
    static constexpr u8 TEST_NO_ENVELOPE = 1, TEST_HOLD_LFOS = 2, TEST_HOLD_PHASE = 4, TEST_FAST_LFOS = 8;

    static constexpr unsigned FIRST_DRUM_CHANNEL = 6;
    static constexpr unsigned BASS_MODULATOR = 12, HI_HAT = 13, TOM_TOM = 14, BASS = 15, SNARE = 16, CYMBAL = 17;

    /// The slots come in threes: three modulators, then their carriers.
    static constexpr unsigned modulator_of(unsigned channel) { return channel / 3 * 6 + channel % 3; }
    static constexpr unsigned carrier_of(unsigned channel) { return modulator_of(channel) + 3; }
    static constexpr unsigned channel_of(unsigned s) { return s / 6 * 3 + s % 3; }
    static constexpr bool is_carrier(unsigned s) { return s % 6 >= 3; }

    /// What the registers ask of a slot. It is decoded when they are written, so that the engine only reads.
    struct Voice {
        bool operator==(const Voice&) const = default;

        u32 key_on = 0;
        u32 am = 0;
        u32 vib = 0;
        u32 eg_type = 0; ///< 1: the tone holds at the sustain level for as long as the key is down.
        u32 ksr = 0;
        u32 mult = 1; ///< Twice the frequency multiplier.
        u32 ksl = 0;
        i32 total_level = 0;
        u32 half_wave = 0;
        u32 attack_rate = 0;
        u32 decay_rate = 0;
        u32 sustain_level = 0;
        u32 release_rate = 0;
        u32 carrier = 0; ///< 1: the slot is heard, and so releases when its key goes up.
    };

    struct Slot : Voice {
        u32 phase = 0;
        i32 envelope = MAX_ATTENUATION;
        u32 eg_state = SUSTAIN;
        i32 rhythm_level = 0;

        // Not saved: what follows from the voice and its channel's note.
        std::array<u32, 8> increments = {}; ///< Of the phase, for each eighth of the vibrato.
        u32 rate_boost = 0;                 ///< Higher notes have faster envelopes,
        i32 scaled_level = 0;               ///< and may be quieter.
    };

    struct Channel {
        i32 mod_out = 0;
        i32 mod_prev = 0;
        u32 feedback = 0;
    };

    bool is_drum_channel(unsigned channel) const { return rhythm && channel >= FIRST_DRUM_CHANNEL; }
    /// Whether the channel's two slots are two drums, neither modulating the other.
    bool is_split_channel(unsigned channel) const { return rhythm && channel > FIRST_DRUM_CHANNEL; }

    void decode_everything();
    void decode_channel(unsigned channel);
    void decode_note(unsigned channel);
    void decode_keys();
    bool is_reachable() const;

    void run_slot(unsigned s);
    void begin_sample();
    void finish_sample();
    static u32 effective_rate(const Slot& op, u32 rate);
    void step_envelope(unsigned s);
    u32 step_stage(unsigned s);
    i32 step_phase(Slot& op) const;
    i32 melodic_word(unsigned s, i32 phase);
    i32 percussion_word(unsigned s, i32 phase);
    bool cymbal_bit() const;
    i32 operate(const Slot& op, i32 input) const;

    variants::OPLLVariant variant;
    u64 leftover_clocks = 0;
    u64 slot = 0;
    std::vector<i32> melody_samples;
    std::vector<i32> rhythm_samples;
    i32 melody_sum = 0;
    i32 rhythm_sum = 0;
    u8 address = 0;
    std::array<u8, 64> registers = {};
    u8 test = 0;
    std::array<Slot, SLOTS> slots;
    std::array<Channel, CHANNELS> channels;
    u32 eg_counter = 0;
    i32 am_counter = 0;
    i32 pm_counter = 0;
    i32 am_level = 0;
    u32 noise = 0;
    u32 rhythm = 0;

    const tables::Tables* rom = &tables::tables();
};

void OPLL::record(auto& r) {
    variants::OPLLVariant recorded_variant = variant;
    r(recorded_variant);
    r.require(recorded_variant == variant);

    // The format has room for a debugging record of every slot's output. None is kept.
    std::optional<std::vector<std::vector<std::pair<i32, i32>>>> trace;
    u64 register_count = registers.size();
    r(leftover_clocks, slot, melody_samples, rhythm_samples, melody_sum, rhythm_sum, trace, address,
      register_count);
    r.require(register_count == registers.size(), "registers: 64 bytes");
    r(registers, test);

    const auto columns = [&r](auto& rows, auto... fields) {
        const auto column = [&](auto field) {
            for (auto& row : rows) r(row.*field);
        };
        (column(fields), ...);
    };
    columns(slots, &Slot::phase, &Slot::envelope, &Slot::eg_state, &Slot::key_on);
    columns(channels, &Channel::mod_out, &Channel::mod_prev);
    r(eg_counter, am_counter, pm_counter, am_level, noise);
    columns(slots, &Slot::rhythm_level, &Slot::am, &Slot::vib, &Slot::eg_type, &Slot::ksr, &Slot::mult, &Slot::ksl,
            &Slot::total_level, &Slot::half_wave, &Slot::attack_rate, &Slot::decay_rate, &Slot::sustain_level,
            &Slot::release_rate, &Slot::carrier);
    columns(channels, &Channel::feedback);
    r(rhythm);

    if (r.loaded()) r.require(is_reachable());
    if (r.loaded()) decode_everything();
}

} // namespace ym2413::opll
