/*
 * Sets up single sound channels by hand and clocks their timers, envelopes and sweeps directly,
 * without the sound unit that normally paces them.
 */
#include "apu/channels.hpp"

#include <gtest/gtest.h>

namespace trevane::apu {
namespace {

// 0xDF gives a constant volume of 15 and a duty whose first step is high, so a pulse that is not
// muted shows 15 at once.
Pulse sounding(bool first, u16 period, u8 sweep) {
    Pulse pulse(first);
    pulse.length.counter = 10;
    pulse.write(0, 0xDF);
    pulse.write(1, sweep);
    pulse.write(2, period & 0xFF);
    pulse.write(3, period >> 8);
    return pulse;
}

// With 0x89 the period falls by half: 0x100 - 0x80 is 0x80 on the second pulse and one less, 0x7F,
// on the first. A target above 0x7FF mutes even with the sweep off, as 0x400 + 0x400 does.
TEST(ApuChannels, SweepMovesThePeriodOrMutes) {
    struct Case {
        bool first;
        u16 period;
        u8 sweep, output;
        i32 swept;
    };
    for (Case c :
         {Case{true, 0x100, 0x89, 15, 0x7F}, Case{false, 0x100, 0x89, 15, 0x80}, Case{true, 0x100, 0x82, 15, 0x140},
          Case{true, 0x100, 0x80, 15, 0x100}, Case{true, 7, 0x81, 0, 7}, Case{true, 0x400, 0x00, 0, 0x400},
          Case{true, 0x600, 0x81, 0, 0x600}}) {
        Pulse pulse = sounding(c.first, c.period, c.sweep);
        EXPECT_EQ(pulse.output, c.output) << c.period;
        pulse.half();
        EXPECT_EQ(pulse.timer.period, c.swept);
    }
}

TEST(ApuChannels, EnvelopeFallsAndLoops) {
    for (bool looping : {false, true}) {
        Envelope envelope{.start = true};
        envelope.write(looping << 5 | 2);
        for (int i = 0; i < 60; ++i) {
            envelope.quarter();
            // A period of 2 holds each level for three quarter frames, so the sixteen levels take
            // 48.
            EXPECT_EQ(envelope.volume_(), looping || i < 48 ? 15 - i / 3 % 16 : 0);
        }
    }
}

TEST(ApuChannels, TriangleHoldsWhereItsLinearCounterStopsIt) {
    Triangle triangle;
    triangle.length.counter = 10;
    triangle.write(0, 1);
    triangle.write(3, 0);
    triangle.quarter();
    for (int i = 0; i < 20; ++i) triangle.clock_timer();
    // The first sixteen steps lead from 15 down to 0, the other four up to 4.
    EXPECT_EQ(triangle.output, 4);
    triangle.quarter();
    triangle.clock_timer();
    EXPECT_EQ(triangle.output, 4);
}

TEST(ApuChannels, NoiseRepeatsAfterItsSequenceLength) {
    for (auto [mode, length] : {std::pair{0x00, 32767}, {0x80, 93}}) {
        Noise noise(NTSC_TABLES.noise_periods);
        noise.write(2, mode);
        int steps = 0;
        do steps += noise.clock_timer();
        while (noise.shift != 1);
        EXPECT_EQ(steps, length);
    }
}

TEST(ApuChannels, DmcLevelStaysInRange) {
    struct Case {
        u8 from, byte, to;
    };
    for (Case c : {Case{121, 0xFF, 127}, Case{120, 0xFF, 126}, Case{5, 0x00, 1}, Case{64, 0xF7, 76}}) {
        Dmc dmc(NTSC_TABLES.dmc_rates);
        dmc.write(1, c.from);
        dmc.buffer = c.byte;
        // Twenty-four bits let the buffered byte start at a byte boundary and play to its end.
        for (int bits = 0; bits < 24;) bits += dmc.clock_timer();
        EXPECT_EQ(dmc.level, c.to);
    }
}

} // namespace
} // namespace trevane::apu
