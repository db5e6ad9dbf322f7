/*
 * Steps the sound unit cycle by cycle and checks when its interrupts, status bits, sample fetches
 * and audio come. A test takes a freshly powered unit with its registers already written, clocks
 * it by a fixed count or until a flag rises, and compares. The last three tests drive random
 * traffic instead: the quick clock against the full one, a unit resumed from its record against
 * the one that was saved, and damaged records.
 */
#include "apu/apu.hpp"

#include <gtest/gtest.h>
#include <random>

#include "support/damage.hpp"

namespace trevane {
namespace {

using Writes = std::initializer_list<std::pair<u16, u8>>;

// The writes go in as listed, before the first cycle. Order matters: $4015 has to enable a channel
// before $4003 can load its length.
Apu powered(const Machine& machine = Machine::famicom(), Writes writes = {}) {
    Apu apu(machine);
    apu.power();
    for (auto [address, value] : writes) apu.write(address, value);
    return apu;
}

void run(Apu& apu, int cycles) {
    while (cycles-- > 0) apu.clock();
}

// Returns 0 when the flag is already up and 100,000 when it never rises, so a missing event fails
// the comparison instead of hanging the test.
int cycles_until(Apu& apu, const bool& flag) {
    int cycles = 0;
    for (; !flag && cycles < 100'000; ++cycles) apu.clock();
    return cycles;
}

// Works on a copy, since reading $4015 clears the frame interrupt flag.
u8 status(Apu apu) { return apu.read_status(); }

/// Random register traffic with long and short gaps, and a board that answers sample fetches.
void play(Apu& apu, u32 seed, int accesses, void (Apu::*clock)() = &Apu::clock) {
    std::mt19937 random(seed);
    while (accesses-- > 0) {
        for (int cycles = 1 + random() % (random() % 8 ? 12 : 3000); cycles > 0; --cycles) {
            (apu.*clock)();
            apu.dmc_abort = false;
            // The last `random()` is drawn only while a fetch is pending off a put cycle, so two
            // units that differ in this also get different traffic from then on.
            if (apu.dmc_request && !apu.put && random() % 2) apu.dmc_fill(random());
        }
        const u16 address = 0x4000 + random() % 0x18;
        const u8 value = random() % 4 ? random() : random() % 4;
        // $4014 and $4016 are not the sound unit's registers; their turns go to a status read and
        // to enabling all five channels.
        if (address == 0x4014) apu.read_status();
        else if (address == 0x4016) apu.write(0x4015, 0x1F);
        else apu.write(address, value);
    }
}

TEST(Apu, FrameInterruptComesAtTheEndOfTheFourStepSequence) {
    for (auto [machine, cycle] : {std::pair{Machine::dendy(), 29828}, {Machine::pal_nes(), 33252}}) {
        Apu apu = powered(machine);
        EXPECT_EQ(cycles_until(apu, apu.irq), cycle);
        run(apu, 2);
        EXPECT_EQ(apu.read_status(), 0x40);
        run(apu, 2);
        // The Dendy's sequence is 29,830 cycles long and its flag comes at 29,828, so the next is
        // due at 59,658. Four cycles have passed since the first: 59,658 - 29,832 = 29,826.
        EXPECT_EQ(cycles_until(apu, apu.irq), cycle - 2);
    }
}

TEST(Apu, FrameCounterWriteRestartsTheSequenceAfterThreeOrFourCycles) {
    for (int lead_in : {0, 1}) {
        Apu apu = powered();
        run(apu, lead_in);
        apu.write(0x4017, 0x00);
        EXPECT_EQ(cycles_until(apu, apu.irq), 29828 + 3 + lead_in);
    }
}

TEST(Apu, InhibitedFlagShowsForTwoCyclesAndSurvivesReset) {
    Apu apu = powered(Machine::famicom(), {{0x4017, 0x40}});
    run(apu, 1000);
    apu.reset();
    run(apu, 3 + 29827);
    for (u8 expected : {0x40, 0x40, 0x00}) {
        apu.clock();
        EXPECT_EQ(status(apu), expected);
        EXPECT_FALSE(apu.irq);
    }
}

TEST(Apu, LengthLoadLosesToAHalfFrameOnlyWhenThatCounts) {
    Apu apu = powered(Machine::famicom(), {{0x4015, 0x0F}, {0x4003, 0x18}}); // Length 2.
    // Stops right before a half frame. Pulse 1 then counts 2, 1, 0 and drops out at the second
    // half frame; had 254 been loaded, bit 0 would stay up.
    run(apu, 14912);
    apu.write(0x4003, 0x08); // Length 254, against a running counter...
    apu.write(0x400F, 0x18); // ...and length 2 against an idle one.
    run(apu, 29828 - 14912);
    EXPECT_EQ(status(apu) & 0x0F, 0x09);
    apu.clock();
    EXPECT_EQ(status(apu) & 0x0F, 0x08);
    apu.write(0x4017, 0x80); // Five-step mode begins with a half frame.
    run(apu, 4);
    EXPECT_EQ(status(apu) & 0x0F, 0x00);
}

TEST(Apu, SampleIsFetchedAcrossTheEndOfMemoryAndEndsWithAnInterrupt) {
    // The sample starts at 0xC000 + 0xFF * 64 = 0xFFC0 and is 4 * 16 + 1 = 65 bytes long, so byte
    // 64 wraps to 0x8000. Rate 15 takes 54 cycles a bit.
    Apu apu = powered(Machine::famicom(), {{0x4010, 0x8F}, {0x4012, 0xFF}, {0x4013, 4}, {0x4015, 0x10}});
    EXPECT_EQ(cycles_until(apu, apu.dmc_request), 2);
    for (int i = 0; i < 65; ++i) {
        const int waited = cycles_until(apu, apu.dmc_request);
        EXPECT_TRUE(i < 2 || waited == 8 * 54);
        EXPECT_EQ(apu.dmc_address(), i < 64 ? 0xFFC0 + i : 0x8000);
        EXPECT_EQ(status(apu) & 0x90, 0x10);
        apu.write(0x4015, 0x10); // Does not restart it.
        apu.dmc_fill(0);
    }
    EXPECT_TRUE(apu.irq);
    EXPECT_EQ(status(apu) & 0x90, 0x80);
    apu.write(0x4010, 0x0F);
    EXPECT_EQ(status(apu) & 0x90, 0x00);
}

TEST(Apu, SampleStoppedJustBeforeAByteRunsOut) {
    for (int cycles_before : {1, 2, 3}) {
        Apu apu = powered(Machine::famicom(), {{0x4010, 0x4F}, {0x4015, 0x10}});
        for (int i = 0; i < 2; ++i) {
            cycles_until(apu, apu.dmc_request);
            apu.dmc_fill(0);
        }
        run(apu, 8 * 54 - cycles_before);
        apu.write(0x4015, 0);
        run(apu, cycles_before);
        // Three cycles ahead the stop still comes in time; one or two ahead it shows as an abort.
        EXPECT_EQ(apu.dmc_abort, cycles_before < 3);
        EXPECT_FALSE(apu.dmc_request);
    }
}

TEST(Apu, DendyStopsASampleLate) {
    Apu apu = powered(Machine::dendy(), {{0x4010, 0x0F}, {0x4015, 0x10}});
    run(apu, 7 * 54 - 1); // The first byte time ends two cycles on.
    apu.dmc_fill(0);
    run(apu, 2);
    EXPECT_TRUE(apu.dmc_request);
    EXPECT_EQ(status(apu), 0x10);
    apu.clock();
    EXPECT_EQ(status(apu), 0x00);
}

TEST(Apu, MixesAPulseAtItsPitchAndLevel) {
    Apu apu = powered(Machine::famicom(), {{0x4015, 1}, {0x4000, 0xBF}, {0x4002, 0xFF}, {0x4003, 3}, {0x4011, 40}});
    apu.expansion = -0.25;
    run(apu, 1789773 / 10 + 1);
    const std::vector<double> samples = apu.take_samples();
    ASSERT_EQ(samples.size(), 4410u);

    const double low = 159.79 / (1 / (15 / 8227.0 + 40 / 22638.0) + 100) - 0.25;
    const double high = low + 95.88 / (8128 / 15.0 + 100);
    const double samples_per_wave = 44100.0 * 16 * 0x400 / 1789773;
    // Samples are compared at the middle of each half wave, about 202 samples long, away from the
    // edges that the resampling filter smooths.
    for (int half = 0; half < 20; ++half)
        EXPECT_NEAR(samples[(half + 0.5) * samples_per_wave / 2], half % 2 ? low : high, 1e-9) << half;
}

TEST(Apu, QuietCyclesEqualFullSteps) {
    for (const Machine& machine : {Machine::famicom(), Machine::pal_nes(), Machine::dendy()}) {
        Apu fast = powered(machine), plain = fast;
        for (u32 seed = 0; seed < 150; ++seed) {
            play(fast, seed, 20);
            play(plain, seed, 20, &Apu::clock_fully);
            ASSERT_EQ(state::encode(fast), state::encode(plain)) << seed;
            ASSERT_EQ(fast.take_samples(), plain.take_samples());
        }
    }
}

TEST(Apu, ResumesFromItsRecordInTheMiddleOfAQuietStretch) {
    Apu apu = powered();
    // Two pulses, triangle, noise, DMC, flags and counters; rates, taps, mix, box samples, history.
    EXPECT_EQ(state::encode(apu).size(), 2 * 48 + 27 + 24 + 25 + 59u + 24 + 776 + 41 + 8 + 768);
    for (u32 seed = 0; seed < 100; ++seed) {
        run(apu, seed % 9);
        auto resumed = state::decode(state::encode(apu), powered());
        ASSERT_TRUE(resumed) << seed;
        play(apu, seed, 10);
        play(*resumed, seed, 10);
        ASSERT_EQ(apu.take_samples(), resumed->take_samples());
        ASSERT_EQ(state::encode(apu), state::encode(*resumed));
    }
    EXPECT_FALSE(state::decode(state::encode(apu), powered(Machine::pal_nes())));
}

TEST(Apu, DamagedRecordIsRefusedOrPlaysOn) {
    Apu apu = powered();
    play(apu, 1 + test::first_seed(), 200);
    apu.take_samples();
    const test::SavedPart unit = test::by_value(apu, [&](u64 seed) {
        play(apu, seed, 3);
        // A NaN fails this comparison too.
        for (double sample : apu.take_samples()) ASSERT_LT(std::abs(sample), 1e6);
    });
    EXPECT_EQ(test::failure(try_damage(unit, unit.save(), 6000, test::first_seed())), "");
}

} // namespace
} // namespace trevane
