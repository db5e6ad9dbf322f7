/*
 * Plays small test programs with a light gun, a tape recorder and a robot attached, and reads the
 * results from save RAM or from the messages shown. The device option is set before the game
 * starts, as it applies when a game loads.
 */
#include "support/player.hpp"
#include "text.hpp"

namespace trevane::test {
namespace {

using Devices = Player;

Bytes game(const char* name) { return program_file(program(name), {.prg = 32 * KiB, .chr = 0, .battery = true}); }

TEST_F(Devices, TheZapperSeesWhiteJustAfterTheBeamDrawsIt) {
    front.set_option("trevane_device", "zapper");
    start(game("zapper"));
    front.run(3);

    const auto lit_lines = [&](unsigned x, unsigned y) {
        front.input.aim(x, y);
        front.run(2);
        std::vector<int> lines; // The readings begin 21 lines before the picture.
        for (int reading = 0; reading < 256; ++reading)
            if (front.save_ram()[reading] == 0) lines.push_back(reading * 114 * 3 / 341 - 21);
        return lines;
    };
    // Opposite corners of the white area; the points of the next loop each lie one pixel outside
    // it.
    for (const auto& [x, y] : {std::pair{96, 96}, {159, 103}}) {
        const std::vector<int> lines = lit_lines(x, y);
        ASSERT_NEAR(lines.size(), 26, 1) << x;
        EXPECT_NEAR(lines.front(), y, 1);
        EXPECT_NEAR(lines.back(), y + 26, 1);
    }
    for (const auto& [x, y] : {std::pair{95, 96}, {96, 95}, {160, 103}, {159, 104}})
        EXPECT_TRUE(lit_lines(x, y).empty()) << x << ' ' << y;

    front.input.set(abi::LIGHTGUN, abi::lightgun::IS_OFFSCREEN);
    EXPECT_TRUE(lit_lines(100, 100).empty());
}

TEST_F(Devices, ARecordedTapePlaysBackAfterAReload) {
    constexpr std::string_view MESSAGE = "10 PRINT";
    front.set_option("trevane_device", "keyboard");
    start(game("tape"), {MESSAGE.begin(), MESSAGE.end()});
    tap(abi::KEYBOARD, F10);
    tap(abi::KEYBOARD, F10);
    front.unload();

    // No save is handed over this time, so the message can only come back from the tape.
    start(game("tape"));
    front.run();
    EXPECT_NE(as_text(front.save_ram().first(8)), MESSAGE);
    tap(abi::KEYBOARD, F9);
    EXPECT_EQ(as_text(front.save_ram().first(8)), MESSAGE);
}

TEST_F(Devices, TheRobotsCommandIsShown) {
    front.set_option("trevane_device", "rob");
    start(game("robot"));
    front.run(20);
    EXPECT_EQ(front.messages, std::vector<std::string>{"R.O.B.: close arms"});
}

} // namespace
} // namespace trevane::test
