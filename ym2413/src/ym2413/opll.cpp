/*
 * Turns register writes into the values that the engine reads as it runs. A write is stored, and
 * then whatever depends on it is decoded anew: a channel's patch first, and its note from that.
 * The rhythm flag decides which patches and drum keys apply, so decode_everything settles it
 * before the rest. A loaded state is tested by running the same decoding on a copy and comparing
 * the results.
 */
#include "ym2413/opll.hpp"

#include <algorithm>

namespace ym2413::opll {

void OPLL::reset() {
    address = test = 0;
    registers = {};
    slots.fill({});
    channels.fill({});
    eg_counter = am_counter = am_level = 0;
    if (variant.reset_clears_pm) pm_counter = 0;
    noise = variant.noise_seed;
    // This comes last because it reads the cleared registers and fills in the increments and
    // levels that a default slot lacks.
    decode_everything();
}

void OPLL::write(bool a0, u8 value) {
    if (!a0) {
        address = value;
        return;
    }

    if (address < 8) {
        registers[address] = value;
        // These registers are the patch of instrument 0, which several channels may be playing at
        // once.
        for (unsigned channel = 0; channel < CHANNELS; ++channel) decode_channel(channel);
    } else if (address == RHYTHM) {
        registers[RHYTHM] = value & 0x3F;
        // The rhythm bit changes the role of channels 6 to 8, and with it their patches, levels
        // and keys.
        decode_everything();
    } else if (address == TEST) {
        registers[TEST] = value;
        test = value & variant.test_mask;
    }

    // Nine channels repeat within the sixteen addresses of a group: 0x19 reaches channel 0 and
    // 0x1F channel 6. Addresses below 0x10 or from 0x40 on match no case.
    const unsigned channel = (address & 0x0F) % CHANNELS;
    switch (address & 0xF0) {
    case F_NUMBER: registers[F_NUMBER + channel] = value; return decode_note(channel);
    case KEY_BLOCK:
        registers[KEY_BLOCK + channel] = value & 0x3F;
        decode_note(channel);
        return decode_keys();
    case INSTRUMENT: registers[INSTRUMENT + channel] = value; return decode_channel(channel);
    }
}

void OPLL::decode_everything() {
    rhythm = variant.rhythm_always || bit(registers[RHYTHM], 5);
    for (unsigned channel = 0; channel < CHANNELS; ++channel) decode_channel(channel);
    decode_keys();
}

void OPLL::decode_channel(unsigned channel) {
    static constexpr std::array<u8, 16> MULT = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};

    const i32 instrument = registers[INSTRUMENT + channel] >> 4, volume = registers[INSTRUMENT + channel] & 0x0F;
    // A drum channel takes the variant's percussion patch whatever its instrument bits say.
    // Otherwise instrument 1 is patches[0], and 0 copies registers 0 to 7.
    variants::Patch patch;
    if (is_drum_channel(channel)) patch = variant.percussion(channel);
    else if (instrument != 0) patch = variant.patches[instrument - 1];
    else std::copy_n(registers.begin(), patch.size(), patch.begin());

    // key_on is left out on purpose of this list of fields: decode_keys needs its old value to
    // notice a key going down.
    const auto decode = [&patch](Voice& voice, unsigned which) {
        voice.am = bit(patch[which], 7);
        voice.vib = bit(patch[which], 6);
        voice.eg_type = bit(patch[which], 5);
        voice.ksr = bit(patch[which], 4);
        voice.mult = MULT[patch[which] & 0x0F];
        voice.ksl = patch[2 + which] >> 6;
        voice.half_wave = bit(patch[3], 3 + which);
        voice.attack_rate = patch[4 + which] >> 4;
        voice.decay_rate = patch[4 + which] & 0x0F;
        voice.sustain_level = patch[6 + which] >> 4;
        voice.release_rate = patch[6 + which] & 0x0F;
    };
    Voice& modulator = slots[modulator_of(channel)];
    Voice& carrier = slots[carrier_of(channel)];
    decode(modulator, 0);
    decode(carrier, 1);
    channels[channel].feedback = patch[3] & 7;

    // The hi-hat and the tom-tom have no choice of instrument, and take its bits for their volume.
    modulator.carrier = is_split_channel(channel);
    // Four bits times 8 match the scale of the carrier's volume, 15 giving 120. The patch's six
    // bits go in steps of 2, 63 giving 126.
    modulator.total_level = modulator.carrier ? instrument * 8 : (patch[2] & 0x3F) * 2;
    carrier.carrier = 1;
    carrier.total_level = volume * 8;
    // The note is worked out from the scaling, level, vibrato and multiplier just decoded, so it
    // has to follow them.
    decode_note(channel);
}

void OPLL::decode_note(unsigned channel) {
    // The key code is the block with the top bit of the frequency number below it. Block 4 and
    // number 256 make 9, which boosts the rates by 9 with ksr set and by 2 without.
    const u32 key_code = registers[KEY_BLOCK + channel] & 0x0F, block = key_code >> 1;
    const u32 f_number = bit(key_code, 0) << 8 | registers[F_NUMBER + channel];
    for (const unsigned s : {modulator_of(channel), carrier_of(channel)}) {
        Slot& op = slots[s];
        op.rate_boost = op.ksr ? key_code : key_code / 4;
        op.scaled_level = op.total_level + rom->key_scale_steps[op.ksl * 128 + block * 16 + f_number / 32];
        for (unsigned i = 0; i < op.increments.size(); ++i) {
            const i32 vibrato = op.vib ? variant.pm_table[f_number / 64][i] : 0;
            // The frequency number and the multiplier are both doubled, and the last shift takes
            // that back. Number 256, mult 2, block 4 and no vibrato give 4096, so the 19-bit phase
            // comes round in 128 samples.
            op.increments[i] = (2 * f_number + vibrato) * op.mult << block >> 2;
        }
    }
}

void OPLL::decode_keys() {
    // The bit of the rhythm register that strikes each slot.
    static constexpr std::array<u8, SLOTS> DRUM_KEYS = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 1, 4, 16, 8, 2};

    const u8 struck = rhythm ? registers[RHYTHM] : 0;
    for (unsigned channel = 0; channel < CHANNELS; ++channel)
        for (const unsigned s : {modulator_of(channel), carrier_of(channel)}) {
            const bool key = bit(registers[KEY_BLOCK + channel], 4) || (struck & DRUM_KEYS[s]);
            // Only a key going down starts a new note. Writing to a key that is already held, or
            // striking a drum whose slot is held, restarts nothing.
            if (key && !slots[s].key_on) slots[s].eg_state = DAMP;
            slots[s].key_on = key;
        }
}

/// Whether a loaded state keeps the bounds that the engine relies on, and that it keeps in turn.
bool OPLL::is_reachable() const {
    constexpr i32 OPERATOR_PEAK = 2042, MAX_AM_LEVEL = 13;
    const auto within = [](i32 low, i32 high, i32 value) { return value >= low && value <= high; };
    const auto is_sample = [&](i32 value) { return within(-SAMPLE_PEAK, SAMPLE_PEAK, value); };
    const auto is_output = [&](i32 value) { return within(~OPERATOR_PEAK, OPERATOR_PEAK, value); };

    // This must come before the sums are checked, as their bound is computed from slot: after 3
    // turns neither may be beyond 765.
    if (leftover_clocks >= CLOCKS_PER_SLOT || slot >= SLOTS) return false;
    const i32 peak_so_far = i32(slot) * SLOT_PEAK;
    bool good = within(-peak_so_far, peak_so_far, melody_sum) && within(-peak_so_far, peak_so_far, rhythm_sum) &&
                melody_samples.size() == rhythm_samples.size() && std::ranges::all_of(melody_samples, is_sample) &&
                std::ranges::all_of(rhythm_samples, is_sample) && eg_counter <= EG_COUNTER_MASK &&
                within(0, AM_PERIOD - 1, am_counter) && within(0, PM_PERIOD - 1, pm_counter) &&
                within(0, MAX_AM_LEVEL, am_level);

    // Whatever is decoded from the registers must be what they give.
    OPLL decoded = *this;
    decoded.decode_everything();
    good &= rhythm == decoded.rhythm && test == (registers[TEST] & variant.test_mask);
    // Slot inherits its comparison from Voice, so this compares the decoded voice and key_on but
    // not the phase, envelope or stage, which get ranges instead. As key_on must agree, decoding
    // again after a load strikes no note anew.
    for (unsigned s = 0; s < SLOTS; ++s)
        good &= slots[s] == decoded.slots[s] && slots[s].phase <= PHASE_MASK && slots[s].eg_state <= SUSTAIN &&
                within(0, MAX_ATTENUATION, slots[s].envelope) &&
                within(~SLOT_PEAK, SLOT_PEAK, slots[s].rhythm_level);
    for (unsigned c = 0; c < CHANNELS; ++c)
        good &= channels[c].feedback == decoded.channels[c].feedback && is_output(channels[c].mod_out) &&
                is_output(channels[c].mod_prev);
    return good;
}

} // namespace ym2413::opll
