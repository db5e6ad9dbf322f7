/*
 * Checks paddles, mice and a tablet through the serial bits that a game would read from them.
 * Input goes in with give(), and the outputs then strobe or clock the device. For the paddles the
 * picture unit's clock is moved by hand, because their result depends on how long OUT0 stays high
 * and on when the reads come.
 */
#include "desk.hpp"

namespace trevane::test {
namespace {

/// A count of the paddle lasts 293.6 ticks, so this outlasts its longest conversion.
constexpr Ticks CONVERSION = 160'000;

/// Measures the knob as a game does, with OUT0 high for `pulse` ticks.
int knob(Desk& desk, unsigned line, Ticks pulse = 48) {
    desk.write(1);
    desk.ppu.time += pulse;
    desk.write(0);
    desk.ppu.time += CONVERSION;
    // The bits come highest first and inverted, so XOR with 0xFF restores the position.
    return std::stoi(desk.bits(1, line, 8), nullptr, 2) ^ 0xFF;
}

TEST(Paddles, FollowThePointerAndStopAtTheEnd) {
    Desk nes(0x0F), famicom(0x0F, Machine::famicom());
    EXPECT_EQ(knob(nes, 4), 152);
    // The expected positions fit 98 + column * 5 / 8, with the column held at 0 from below and the
    // result at 255: 128 gives 98 + 80 = 178, and 253 would give 256.
    for (const auto& [column, position] : {std::pair{-9, 98}, {128, 178}, {251, 254}, {253, 255}, {255, 255}}) {
        nes.give({.pointer_x = column, .trigger = true});
        famicom.give({.pointer_x = column, .trigger = true});
        EXPECT_EQ(knob(nes, 4), position);
        EXPECT_EQ(knob(famicom, 1), position);
    }
    EXPECT_TRUE(bit(nes.read(1), 3));
    EXPECT_TRUE(bit(famicom.read(0), 1));
    EXPECT_EQ(famicom.read(1) & 0x18, 0);
}

TEST(Paddles, CountOnlyWhileOut0IsLow) {
    Desk desk(0x0F);
    // 29,400 / 293.6 is about 100 counts. The position is half the count, so (305 - 100) / 2 gives
    // 102 where a short pulse gives 152.
    EXPECT_EQ(knob(desk, 4, 29400), 102); // A little over 100 of the 305 counts are lost.
    EXPECT_EQ(knob(desk, 4, CONVERSION), 0);

    desk.strobe();
    desk.ppu.time += 29400;
    EXPECT_EQ(knob(desk, 4, 0), 102) << "a second pulse restarts the counter but not the timer";

    desk.strobe();
    // By these eight reads the count is 1, 1, 2, 3, 3, 3, 4, 4. Each read shifts in its lowest bit
    // inverted, so an even count leaves a 1.
    for (const Ticks wait : {300, 0, 300, 300, 0, 0, 300, 0}) {
        desk.ppu.time += wait;
        desk.read(1);
    }
    EXPECT_EQ(desk.bits(1, 4, 8), "00100011") << "clocks during a conversion shift the live count in";
}

TEST(Paddles, TheSecondStepsWithTheSecondPadAndStopsAtTheEnds) {
    Desk desk(0x11);
    const auto hold = [&](host::Gamepad pad, int frames) {
        for (int frame = 0; frame < frames; ++frame) desk.give({.gamepads = {{}, pad}});
        return knob(desk, 4);
    };
    // Each frame moves the knob by 3: 152 becomes 158 after two, and 90 frames are enough to cross
    // all 255 positions.
    EXPECT_EQ(hold({.right = true}, 2), 158);
    EXPECT_EQ(hold({.right = true}, 40), 255);
    EXPECT_EQ(hold({.left = true, .a = true}, 90), 0);
    EXPECT_TRUE(bit(desk.read(1), 3));
    EXPECT_EQ(knob(desk, 1), 98);
}

TEST(Mice, ReportMotionAndKeepWhatDoesNotFit) {
    struct Case {
        u8 kind;
        unsigned port, line;
        i64 dx, dy;
        std::vector<std::string> reports; ///< Of successive strobes, with the first button down.
    };
    // In the first case -100 does not fit into one report: it leaves as -63, then as -37, and then
    // as a zero that keeps its sign bit.
    const Case cases[] = {
        {0x29,
         0,
         0,
         -100,
         5,
         {"00000000 01000001 00000101 10111111 1", "00000000 01000001 00000000 10100101",
          "00000000 01000001 00000000 10000000"}},
        {0x28, 0, 0, 1, -1, {"10001001 00000000 00000000 1"}},
        {0x36, 1, 0, -128, 2, {"10100110 01111111 00000010", "10000010 00000000 00000000"}},
        {0x27, 1, 0, 1, -1, {"10011100 1"}},
        {0x4F, 1, 0, 1, -1, {"10000111 1"}},
        {0x27, 1, 0, -32, 5, {"10110001", "00111110", "00010111", "10110000"}},
        {0x4F, 1, 0, 5, -18, {"10010011", "00100101", "00110010", "10000000"}},
        {0x43, 0, 0, -3, 65, {"10110010 01111111 00110000 10000"}},
        {0x50, 0, 1, 9, -2, {"00000000 01100001 00010000 1", "00000000 00011111 00010000"}},
    };
    for (const Case& c : cases) {
        Desk desk(c.kind);
        // The two axes arrive in separate calls, so motion has to add up until the strobe collects
        // it.
        desk.give({.mouse_dx = c.dx, .trigger = true});
        desk.give({.mouse_dy = c.dy, .trigger = true});
        for (const std::string& bits : c.reports)
            EXPECT_EQ(desk.report(c.port, c.line, bits.size() - std::ranges::count(bits, ' ')), bits) << +c.kind;
    }
}

TEST(Mice, TheSnesMouseChangesSpeedWhenClockedDuringTheStrobe) {
    Desk desk(0x48);
    for (const char* bits : {"00000000 10010001 10001000 00010101", "00000000 10100001 10001100 00011100",
                             "00000000 10000001 10000100 00110010"}) {
        desk.give({.mouse_dx = 50, .mouse_dy = -4, .second_button = true});
        desk.write(1);
        // This one read while the strobe is high steps the speed, from 0 to 1, 2 and back to 0.
        // The same motion of 50 is then sent as 21, 28 and 50.
        EXPECT_EQ(desk.read(1), 1);
        desk.write(0);
        EXPECT_EQ(desk.bits(1, 0, 32), bits);
    }
}

TEST(Tablet, HandsOverABitWithEachRiseOfOut1) {
    Desk desk(0x17);
    desk.give({.pointer_x = 255, .pointer_y = 239, .on_screen = true, .trigger = true});
    desk.write(0);
    EXPECT_EQ(desk.read(1) & 0x1E, 0x04);
    desk.write(1);
    EXPECT_EQ(desk.read(1) & 0x1E, 0x0C);
    // Column 255 is sent as 239 (255 * 240 / 256) and row 239 as 254 (239 * 256 / 240), highest
    // bit first.
    for (const char level : std::string_view("11101111"
                                             "11111110"
                                             "10"
                                             "00")) {
        // Only the step from 1 to 3 raises OUT1; the repeated 3 must not move on to another bit.
        desk.write({1, 3, 3});
        EXPECT_EQ(desk.read(1) & 0x1E, level == '1' ? 0x00 : 0x08);
    }
}

} // namespace
} // namespace trevane::test
