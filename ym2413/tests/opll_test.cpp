/*
 * Checks the lookup tables and the sound of the emulated chip through its registers and sample
 * output alone. The tests derive a patch from SINE, let Chip load it and key channel 0, then run
 * whole samples and measure the wave by peak, length or periods. Chip keeps its state between
 * calls, so register writes take effect from the next samples played, and each reading starts
 * where the last one ended.
 */
#include "ym2413/opll.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <span>

namespace ym2413::opll {
namespace {

using variants::DS1001;
using variants::Patch;
using Wave = std::vector<i32>;

/// A carrier at full level from the first sample on, under a modulator that never sounds.
constexpr Patch SINE = {0x21, 0x21, 0x00, 0x00, 0x00, 0xF0, 0x00, 0x00};

/// With F-number 256 and block 4, a period is 128 samples.
constexpr u8 NOTE = 0x09, KEY = 0x10, SUS = 0x20;

// Works on its own copy, so SINE stays as it is; an index must be 0 to 7.
Patch changed(Patch patch, std::initializer_list<std::pair<int, u8>> bytes) {
    for (const auto& [index, value] : bytes) patch[index] = value;
    return patch;
}

struct Chip : OPLL {
    explicit Chip(const variants::OPLLVariant& variant = DS1001) : OPLL(variant) {}

    /// Starts a note on channel 0.
    explicit Chip(const Patch& patch, u8 volume = 0) : Chip() {
        // The patch and volume go in before the key, so the note starts with them. A volume below
        // 16 leaves the upper half of $30 at zero, which selects the instrument just written.
        for (u8 i = 0; i < patch.size(); ++i) set(i, patch[i]);
        set(0x30, volume);
        set(0x20, NOTE | KEY);
    }

    // The address has to be written first, as it decides where the data goes.
    void set(u8 address, u8 value) {
        write(false, address);
        write(true, value);
    }

    // Drains both outputs but returns one; the other is lost.
    Wave take(bool drums = false) {
        Wave wave;
        take_outputs([&](i32 melody, i32 rhythm) { wave.push_back(drums ? rhythm : melody); });
        return wave;
    }

    Wave play(u64 samples, bool drums = false) {
        // One sample takes 72 clocks.
        run(samples * 72);
        return take(drums);
    }
};

i32 peak(std::span<const i32> wave) { return std::ranges::max(wave); }
bool silent(const Wave& wave) { return wave == Wave(wave.size()); }

// Counts the samples up to and including the last nonzero one, so zero crossings inside the sound
// do no harm; silence gives 0.
i32 length_of_sound(const Wave& wave) {
    return wave.rend() - std::find_if(wave.rbegin(), wave.rend(), [](i32 sample) { return sample != 0; });
}

int periods(const Wave& wave) {
    int count = 0;
    // Each fall from zero or above to below zero counts once, in the middle of a sine's period.
    for (std::size_t i = 1; i < wave.size(); ++i) count += wave[i - 1] >= 0 && wave[i] < 0;
    return count;
}

TEST(Tables, HaveTheChipsValues) {
    const tables::Tables& t = tables::tables();
    EXPECT_EQ((Wave{t.log_sin[0], t.log_sin[252], t.log_sin[255], t.exp[0], t.exp[3], t.exp[255]}),
              (Wave{2137, 0, 0, 0, 8, 1018}));
    // The indices are level 0, level 1 at the top block and F-number, level 3 at the bottom, where
    // the clamp gives 0, and level 3 at the top.
    EXPECT_EQ(
        (Wave{t.key_scale_steps[127], t.key_scale_steps[255], t.key_scale_steps[384], t.key_scale_steps[511]}),
        (Wave{0, 28, 0, 112}));
}

TEST(Opll, MakesTheSameSamplesHoweverTheClocksAreCutUp) {
    Chip whole(DS1001.patches[2]), pieces(DS1001.patches[2]);
    pieces.run(71);
    EXPECT_TRUE(pieces.take().empty());
    // With the 71 clocks before, this makes 7200, or 100 samples.
    for (int i = 0; i < 7129; ++i) pieces.run(1);
    const Wave wave = whole.play(100);
    // Two silent waves would also be equal, so the comparison needs a wave that sounds.
    EXPECT_FALSE(silent(wave));
    EXPECT_EQ(pieces.take(), wave);
    EXPECT_TRUE(pieces.take().empty());
}

TEST(Opll, LevelsAddAsAttenuations) {
    const Wave full = Chip(SINE).play(128), half_wave = Chip(changed(SINE, {{3, 0x10}})).play(128);
    EXPECT_EQ(std::ranges::minmax(full).min, -255);
    EXPECT_EQ(peak(full), 255);
    EXPECT_EQ(std::ranges::minmax(half_wave).min, 0);
    EXPECT_EQ(peak(half_wave), 255);

    // Sixteen units halve the level: two steps of volume, two of sustain level, or one octave of key scaling.
    EXPECT_EQ(peak(Chip(SINE, 2).play(128)), 127);
    // F-number 256 has 8 as its top four bits, so block 4 at level 3 gives 2 * (56 - 32) = 48
    // units, three halvings.
    EXPECT_EQ(peak(Chip(changed(SINE, {{3, 0xC0}})).play(128)), 255 >> 3);
    // Sustain level 4 is 32 units, two halvings; the first 128 samples let the fast decay get
    // there.
    Chip decaying(changed(SINE, {{5, 0xFF}, {7, 0x40}}));
    decaying.play(128);
    EXPECT_EQ(peak(decaying.play(128)), 255 >> 2);
}

TEST(Opll, PitchFollowsNumberBlockAndMultiplier) {
    struct Case {
        u8 f_number, key_block, mult;
        int periods;
    };
    // F-number 256 at block 4 gives 8192 / 128 = 64 periods. Multiplier 0 halves that, and 11 acts
    // as 10: F-number 128 gives 32 periods, times 10 is 320.
    for (const Case& c : {Case{0x00, 0x19, 1, 64},
                          {0x80, 0x19, 1, 96},
                          {0x00, 0x1B, 1, 128},
                          {0x00, 0x19, 0, 32},
                          {0x80, 0x18, 11, 320}}) {
        Chip chip(changed(SINE, {{1, 0x20 | c.mult}}));
        chip.set(0x19, c.f_number); // A mirror of $10.
        chip.set(0x50, 0xFF);       // No register.
        chip.set(0x20, c.key_block);
        EXPECT_EQ(periods(chip.play(8192)), c.periods);
    }
}

TEST(Opll, ReleaseRateDependsOnToneAndSustainBit) {
    struct Case {
        u8 tone, key_block;
        int rate;
    };
    for (const Case& c : {Case{0x21, NOTE, 9}, {0x21, NOTE | SUS, 5}, {0x01, NOTE, 7}}) {
        Chip chip(changed(SINE, {{1, c.tone}, {7, 0x09}}));
        // Lets the note sound, and drains these samples so that the measured wave starts at the
        // key's release.
        chip.play(2);
        chip.set(0x20, c.key_block);
        // This note's key code makes six steps of every eight, and 124 steps are silence.
        const int samples_per_step = 1 << (13 - c.rate);
        // At rate 5 a step lasts 256 samples, so silence comes after about 165 * 256 = 42240,
        // within the 45000 played. The extra 64 allow for half a period of the sine.
        EXPECT_NEAR(length_of_sound(chip.play(45000)), 124 * 8 / 6 * samples_per_step, samples_per_step + 64);
    }
}

TEST(Opll, ANewKeyDampsTheOldNoteAndThenAttacks) {
    Chip chip(changed(SINE, {{5, 0x70}}));
    EXPECT_LT(peak(chip.play(128)), 8);
    chip.play(1024);
    EXPECT_EQ(peak(chip.play(128)), 255);

    // The key is already down, so writing it again must not restart the note.
    chip.set(0x20, NOTE | KEY);
    chip.play(256);
    EXPECT_EQ(peak(chip.play(128)), 255);

    // No sample runs between release and press, yet this counts as a new note: the level is still
    // low after 256 samples and full again later.
    chip.set(0x20, NOTE);
    chip.set(0x20, NOTE | KEY);
    chip.play(256);
    EXPECT_LT(peak(chip.play(128)), 8);
    chip.play(1024);
    EXPECT_EQ(peak(chip.play(128)), 255);
}

TEST(Opll, TremoloAndVibratoRunUnlessHeld) {
    // The tremolo is deepest, 13 units, at its step 112 of 210.
    const Wave tremolo = Chip(changed(SINE, {{1, 0xA1}})).play(13440);
    // The window covers two steps of 64 samples around the deepest one; 13 units leave 255 *
    // 2^(-13/16), about 145.
    EXPECT_EQ(peak(std::span(tremolo).subspan(111 * 64, 128)), 145);
    EXPECT_EQ(peak(tremolo), 255);

    const Wave plain = Chip(SINE).play(8192);
    EXPECT_NE(Chip(changed(SINE, {{1, 0x61}})).play(8192), plain);
    Chip held(changed(SINE, {{1, 0xE1}}));
    // Written before the first sample, so both effects stay at their start, where they change
    // nothing.
    held.set(0x0F, 0xF2);
    EXPECT_EQ(held.play(8192), plain);
}

TEST(Opll, TheCarrierHearsTheModulatorOneSampleLate) {
    // Held at phase 0 the modulator puts out 6, which moves the carrier 12/1024 of a period on: sin(4.4°) of 255.
    Chip chip(changed(SINE, {{4, 0xF0}}));
    chip.set(0x0F, 0x04);
    // The first carrier sample has no modulator output to use yet, and at phase 0 the sine is more
    // than eight halvings down, which leaves 0.
    EXPECT_EQ(chip.play(3), (Wave{0, 19, 19}));
}

TEST(Opll, DrumsSoundOnlyOnAChipThatHasThem) {
    variants::OPLLVariant with_drums = DS1001;
    with_drums.rhythm_section = true;
    for (const u8 drum : {0x01, 0x02, 0x04, 0x08, 0x10})
        for (const variants::OPLLVariant& variant : {DS1001, with_drums}) {
            Chip chip(variant);
            // These writes set the pitch of channels 6 to 8 without their key bits, so a sound can
            // come from $0E alone.
            for (const u8 address : {0x26, 0x27, 0x28}) chip.set(address, NOTE);
            EXPECT_TRUE(silent(chip.play(16, true)));
            chip.set(0x0E, drum);
            // Playing drains the drum output too, so a copy is used for the melody and the
            // original still has the same 256 samples ahead.
            EXPECT_TRUE(silent(Chip(chip).play(256)));
            EXPECT_EQ(silent(chip.play(256, true)), !variant.rhythm_section);
        }
}

} // namespace
} // namespace ym2413::opll
