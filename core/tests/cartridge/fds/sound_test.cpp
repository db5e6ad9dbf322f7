/*
 * Drives the sound unit alone, by register writes and single clocks, and compares its registers
 * and samples with values worked out by hand. As the wave is a ramp, the value read at $4040 also
 * tells the position in it.
 */
#include "cartridge/fds/sound.hpp"

#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

/// An enabled channel whose wave is a ramp down from 63.
struct Sound : cartridge::fds_sound::FdsSound {
    explicit Sound(const std::vector<Write>& writes) {
        set_enabled(true);
        // The wave table takes writes while bit 7 of $4089 is on. With it off, $4040 gives the
        // entry being played.
        write(0x4089, 0x80);
        for (u8 i = 0; i < 64; ++i) write(0x4040 + i, 63 - i);
        write(0x4089, 0);
        for (auto [address, value] : writes) write(address, value);
    }

    double run(int cycles) {
        while (cycles-- > 0) clock();
        return sample();
    }
    int operator[](u16 address) const { return read(address).value() & 0xFF; }
};

TEST(FdsSound, ModulationBendsThePitch) {
    struct Case {
        u8 gain, counter;
        int factor; ///< In 64ths.
    };
    // Gain times counter is divided by 16, wrapped and added to 64: 16 * 4 / 16 = 4 gives 68, and
    // 63 * 63 / 16 = 248 wraps to -8 and gives 56.
    for (Case c : {Case{0, 9, 64}, Case{16, 4, 68}, Case{1, 1, 66}, Case{1, 0x7F, 63}, Case{32, 0x40, 192},
                   Case{63, 63, 56}}) {
        Sound sound({{0x4084, u8(0x80 | c.gain)}, {0x4085, c.counter}, {0x4083, 0x01}});
        sound.run(16 * 16); // 16 ticks at frequency 256.
        EXPECT_EQ(sound[0x4091], c.factor);
        EXPECT_EQ(sound[0x4040], 63 - c.factor / 64);
    }
}

TEST(FdsSound, ModulatorUsesEachEntryTwice) {
    Sound sound({{0x4085, 60}, {0x4086, 0x00}});
    for (int i = 0; i < 32; ++i) sound.write(0x4088, (i + 3) % 8);
    sound.write(0x4087, 0x08); // A step on every second tick.
    sound.write(0x4088, 0);    // Too late.
    sound.write(0x4083, 0);
    EXPECT_EQ(sound[0x4095], 4);
    // From 60, each entry counts twice: 3 adds 4, which wraps 64 to -64, 4 sets 0, and 5, 6 and 7
    // take away 4, 2 and 1.
    for (int counter : {-64, -60, 0, 0, -4, -8, -10, -12, -13, -14, -14, -14, -13, -12, -10, -8}) {
        sound.run(32);
        EXPECT_EQ(sound[0x4097], counter & 0x7F);
    }
}

TEST(FdsSound, Envelopes) {
    struct Case {
        u8 speed, halts, envelope;
        int cycles, gain;
    };
    // A step takes 8 * (1 + 1) * (2 + 1) = 48 cycles, so the ten steps from 20 to 30 are complete
    // at 480 and not at 479. Bit 7 of $4083 makes them four times as fast.
    for (Case c : {Case{2, 0x00, 0x41, 479, 29}, Case{2, 0x00, 0x41, 480, 30}, Case{2, 0x80, 0x41, 120, 30},
                   Case{2, 0x00, 0x41, 5000, 32}, Case{1, 0x00, 0x00, 80, 15}, Case{1, 0x00, 0x00, 5000, 0},
                   Case{0, 0x00, 0x00, 5000, 20}, Case{1, 0x40, 0x00, 5000, 20}})
        for (auto [control, gain] : {std::pair<u16, u16>{0x4080, 0x4090}, {0x4084, 0x4092}}) {
            Sound sound({{0x408A, c.speed}, {0x4083, c.halts}, {control, 0x80 | 20}, {control, c.envelope}});
            sound.run(c.cycles);
            EXPECT_EQ(sound[gain], c.gain) << c.cycles;
        }
}

TEST(FdsSound, OutputFollowsLatchedVolumeThroughTheFilter) {
    Sound sound({{0x4080, 0x80 | 40}, {0x4089, 1}}); // Counts as 32, at two thirds.
    EXPECT_NEAR(sound.run(100), 42 * (1 - std::pow(1 - 0.006996619138125659, 100)), 1e-9);

    sound.write(0x4083, 0x01);
    sound.run(16 * 16 * 3); // To the fourth entry, and stay there.
    sound.write(0x4083, 0x00);
    sound.write(0x4080, 0x80 | 16);
    // 60 * 2 / 3: the volume of 16, written in mid-wave, has not been taken up yet.
    EXPECT_NEAR(sound.run(10000), 40, 1e-9);

    sound.write(0x4089, 0x80);
    sound.write(0x4080, 0x80);
    EXPECT_NEAR(sound.run(10000), 60, 1e-9);
    sound.write(0x4089, 0x00);
    EXPECT_NEAR(sound.run(200000), 0, 1e-320);

    sound.write(0x4080, 0x80 | 16);
    sound.write(0x4083, 0x80);
    // 63 * 16 / 32, as bit 7 of $4083 sends the wave back to its first entry.
    EXPECT_NEAR(sound.run(10000), 31.5, 1e-9);
    sound.set_enabled(false);
    EXPECT_NEAR(sound.run(10000), 0, 1e-9);
    EXPECT_EQ(state::encode(sound).size(), 258u);
}

} // namespace
} // namespace trevane::test
