/*
 * Checks what light guns and the robot make of the PPU's picture. No frame is drawn: the tests
 * paint the picture, place the beam by hand and read the port, or hand finished frames to the
 * robot. How long a colour stays visible depends on the palette, which is tested through the guns
 * and also directly.
 */
#include <algorithm>

#include "desk.hpp"
#include "peripherals/light_guns.hpp"
#include "support/scratch.hpp"

namespace trevane::test {
namespace {

constexpr u16 WHITE = 0x20, BLACK = 0x0F;

/// A gun aimed at the one white pixel of a black picture.
struct Range : Desk {
    static constexpr int X = 100, Y = 235;

    Range(u8 kind, const Machine& machine,
          const std::optional<video::Palette>& palette = peripherals::grey_palette())
        : Desk(kind, machine, palette) {
        std::ranges::fill(ppu.picture, BLACK);
        ppu.picture[X + 256 * Y] = WHITE;
        give({.pointer_x = X, .pointer_y = Y, .on_screen = true});
    }
    bool sees_light(unsigned port, u32 line, u32 dot) {
        ppu.line = line;
        ppu.dot = dot;
        // The light line is low while the gun sees light.
        return !bit(read(port), 3);
    }
};

TEST(LightGuns, SeeWhiteForSome26LinesAfterTheBeam) {
    for (const auto& [kind, port] : {std::pair<u8, unsigned>{0x08, 1}, {0x09, 0}, {0x0A, 1}, {0x49, 0}})
        for (const Machine& machine : {Machine::famicom(), Machine::pal_nes()}) {
            SCOPED_TRACE(std::to_string(kind) + " on " + std::string(machine.name));
            Range range(kind, machine);
            // The beam must have passed the pixel, so light begins one dot after it.
            EXPECT_FALSE(range.sees_light(port, Range::Y, Range::X));
            EXPECT_TRUE(range.sees_light(port, Range::Y, Range::X + 1));
            EXPECT_TRUE(range.sees_light(port, Range::Y + 26, 0));
            EXPECT_FALSE(range.sees_light(port, (Range::Y + 27) % machine.timing.lines, Range::X));

            // The second miss has the same index as the white pixel, 356 + 256 × 234 = 100 + 256 ×
            // 235, so a gun that skips the check on the width would see light there.
            for (const host::HostInput& miss : {
                     host::HostInput{.pointer_x = Range::X + 1, .pointer_y = Range::Y, .on_screen = true},
                     {.pointer_x = Range::X + 256, .pointer_y = Range::Y - 1, .on_screen = true},
                     {.pointer_x = Range::X, .pointer_y = Range::Y},
                     {.pointer_x = Range::X, .pointer_y = Range::Y, .on_screen = true, .second_button = true},
                 }) {
                range.give(miss);
                EXPECT_FALSE(range.sees_light(port, Range::Y + 1, 0));
            }
        }
}

TEST(LightGuns, GivenNoPaletteGoByTheReferenceFileOrElseByGrey) {
    const ScratchFolder folder;
    const ScopedVariable reference("TREVANE_REFERENCE", folder.path);
    // Builds a new desk on each call, so the palette is looked up again once the file exists.
    const auto sees_white = [] {
        return Range(0x08, Machine::pal_nes(), std::nullopt).sees_light(1, Range::Y + 1, 0);
    };
    EXPECT_TRUE(sees_white());
    folder.write("reference/nesdev-wiki/images/2C07_wiki.pal", Bytes(192)); // Every colour black.
    EXPECT_FALSE(sees_white());
}

TEST(LightGuns, LightOutlastsTheFrameAndReachesOnlyTheFirstGun) {
    Range range(0x09, Machine::nes_001());
    range.ppu.picture[Range::X + 256 * 239] = WHITE;
    range.give({.pointer_x = Range::X, .pointer_y = 239, .on_screen = true, .trigger = true});
    EXPECT_TRUE(range.sees_light(0, 1, 0));
    // The second gun reads dark with its trigger released, although the beam is in the same place.
    EXPECT_EQ(range.read(1), 0x08);
}

TEST(LightGuns, OnlyTheZapperHoldsItsTrigger) {
    for (const auto& [kind, holds] : {std::pair<u8, bool>{0x08, true}, {0x0A, false}}) {
        Desk desk(kind, Machine::famicom());
        desk.give({.trigger = true});
        EXPECT_TRUE(bit(desk.read(1), 4));
        desk.ppu.time = 1000;
        // Released at 1000. The gun that holds still reads as pulled 2,147,726 ticks later, and no
        // longer one tick after that.
        desk.give({});
        desk.ppu.time += 2147726;
        EXPECT_EQ(bit(desk.read(1), 4), holds);
        ++desk.ppu.time;
        EXPECT_FALSE(bit(desk.read(1), 4));
    }
}

TEST(LightGuns, PersistenceIsFittedToThePalette) {
    // Greys a factor of two apart: 3.5 lines for each doubling, and 23 for the middle one.
    video::Palette palette = {};
    palette[0x00].fill(50), palette[0x10].fill(100), palette[0x20].fill(200), palette[0x1FF].fill(25);
    const std::vector<double> lines = peripherals::zapper_lines(palette);
    // The middle grey is 100. The 200 is one doubling above it, 23 + 3.5, and the 25 two below, 23
    // - 7.
    EXPECT_NEAR(lines[0x20], 26.5, 1e-9);
    EXPECT_NEAR(lines[0x1FF], 16, 1e-9);
    EXPECT_EQ(lines[BLACK], 0);

    for (int level = 0; level < 256; ++level) {
        // With a single colour there is no brightness range to fit, so each entry must be zero.
        palette.fill({static_cast<u8>(level), 77, 3});
        EXPECT_EQ(peripherals::zapper_lines(palette), std::vector<double>(512)) << level;
    }
}

/// What the robot says to each frame of `flashes`. A flash lights 81 of the points it looks at, a dark frame 80.
std::string commands(Desk& desk, std::string_view flashes) {
    std::string heard;
    for (const char flash : flashes) {
        std::ranges::fill(desk.ppu.picture, WHITE);
        // The points form a grid of 16 by 10, 8 pixels apart, from (64, 80). Point 81 is at (72,
        // 120). As 80 is exactly half of 160, a flash needs more than half.
        for (int point = flash == '1' ? 81 : 80; point < 160; ++point)
            desk.ppu.picture[64 + point % 16 * 8 + 256 * (80 + point / 16 * 8)] = BLACK;
        heard += host::after_frame(desk.ppu, desk.plugged).value_or(".");
    }
    return heard;
}

TEST(Rob, NamesTheCommandOnItsThirteenthFrame) {
    Desk desk(0x1F);
    // After 00010, a 1 precedes each of four code bits, high bit first: 0, 0, 0, 1 is code 1. Open
    // arms is 1010, code 10.
    EXPECT_EQ(commands(desk, "0001010101011"), "............reset");
    EXPECT_EQ(commands(desk, "0001011101110"), "............open arms");
    EXPECT_EQ(commands(desk, "0001011111011"), "............down 2");
    EXPECT_EQ(commands(desk, "0001010101111"), "............."); // Code 3 means nothing.
    // The lead-in must match from its first frame, so this adds no command.
    EXPECT_EQ(commands(desk, "1001010101011"), ".............");

    Desk no_robot(0x01);
    EXPECT_EQ(commands(no_robot, "0001010101011"), ".............");
}

} // namespace
} // namespace trevane::test
