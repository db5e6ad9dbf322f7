/*
 * Checks the files that the core keeps beside a game: the Turbo File's memory and the tape. Most
 * tests run a tiny program that sets one more bit each time it is started, so the file's first
 * byte counts the runs that were really stored: 0x01, 0x03, 0x07. Around that they vary how a game
 * ends, whether the file can be read or written, and which device is attached. The last test needs
 * no console and tries the parser of tape text alone.
 */
#include <csignal>
#include <sys/resource.h>

#include "support/player.hpp"
#include "tape_text.hpp"
#include "text.hpp"

namespace trevane::test {
namespace {

namespace fs = std::filesystem;
using headless::read_bytes;
using headless::write_bytes;
using namespace trevane_libretro::storage;

/// Sets the first bit of the Turbo File's memory that it finds clear.
const Bytes SET_NEXT_BIT = {
    0xA9, 0x00, 0x8D, 0x16, 0x40,                               // rewind
    0xAD, 0x17, 0x40, 0xA8,                                     // next: remember the bit
    0xA9, 0x07, 0x8D, 0x16, 0x40, 0xA9, 0x03, 0x8D, 0x16, 0x40, // store a 1
    0x98, 0x29, 0x04, 0xD0, 0xED,                               // next, if it was one already
    0xF0, 0xFE,
};

Bytes game(const Bytes& code, u8 device) {
    return program_file(code, {.prg = 32 * KiB, .chr = 0, .expansion = device});
}

// Fills up with zeros to the full 8 KiB, the size the core writes even if the file it read was
// shorter.
Bytes turbo_memory(Bytes start) {
    start.resize(8 * KiB);
    return start;
}

class SideFiles : public Player {
protected:
    // Not named after a game, so all games share it, while the tape takes its name from
    // "game.nes".
    const fs::path turbo = saves / "turbo-file.sav";
    const fs::path tape = saves / "game.nes.tape";
};

TEST_F(SideFiles, AChangedTurboFileIsSavedWithinASecond) {
    write_bytes(turbo, Bytes{0x01, 0x77});
    start(game(SET_NEXT_BIT, TURBO_FILE));
    // One frame short of a second at 60 frames, the file must still be the two bytes written
    // above. The 60th frame brings the write, with 0x01 grown to 0x03 and the 0x77 untouched.
    front.run(59);
    EXPECT_EQ(read_bytes(turbo).size(), 2u);
    front.run();
    EXPECT_TRUE(read_bytes(turbo) == turbo_memory({0x03, 0x77}));
}

TEST_F(SideFiles, AGameLoadedOverAnotherSeesWhatThatOneStored) {
    // Without a save directory the file goes into the game's own folder, where the last line looks
    // for it.
    front.save_directory.reset();
    // Overrides the keyboard that the headers below ask for.
    front.set_option("trevane_device", "turbo-file");
    for (int i = 0; i < 3; ++i) {
        // Each game has run for a single frame when the next replaces it, far too few for the
        // timed write. The load itself must store the old memory before the new game reads it, or
        // bits would be lost.
        start(game(SET_NEXT_BIT, KEYBOARD));
        front.run();
    }
    front.unload();
    EXPECT_TRUE(read_bytes(home.path / "turbo-file.sav") == turbo_memory({0x07}));
}

TEST_F(SideFiles, TheTurboFileOutlivesEachGame) {
    for (const char* last_call : {"retro_unload_game", "retro_deinit", "retro_unload_game"}) {
        start(game(SET_NEXT_BIT, TURBO_FILE));
        front.run();
        front.entry<void()>(last_call)();
    }
    EXPECT_TRUE(read_bytes(turbo) == turbo_memory({0x07}));
}

TEST_F(SideFiles, AFailedWriteKeepsTheOldFileAndIsTriedAgain) {
    write_bytes(turbo, turbo_memory({0x01}));
    start(game(SET_NEXT_BIT, TURBO_FILE));

    rlimit roomy;
    getrlimit(RLIMIT_FSIZE, &roomy);
    // Half of the file's 8 KiB, so the write fails midway. The hard limit stays as it was, which
    // is what allows raising the soft one again.
    const rlimit full = {4 * KiB, roomy.rlim_max};
    // By default this signal ends the process. Ignored, it leaves the write to fail with an error.
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &full);
    front.run(60);
    setrlimit(RLIMIT_FSIZE, &roomy);
    EXPECT_TRUE(read_bytes(turbo) == turbo_memory({0x01}));
    // One entry means that the failed attempt left no partial file next to the old one.
    EXPECT_EQ(std::distance(fs::directory_iterator(saves), {}), 1);

    front.run(60);
    EXPECT_TRUE(read_bytes(turbo) == turbo_memory({0x03}));
}

TEST_F(SideFiles, AnUnreadTurboFileIsReplacedOnlyByNewContents) {
    // The idle program changes nothing, so the 0x55 that turned up later must survive. The other
    // starts from empty memory and stores 0x01 over it.
    for (const auto& [code, first_byte] : {std::pair{IDLE, 0x55}, {SET_NEXT_BIT, 0x01}}) {
        // Not even root can read a directory as a file.
        fs::remove(turbo);
        fs::create_directory(turbo);
        start(game(code, TURBO_FILE));
        // The directory has done its part once loading failed to read it; with it gone, writing
        // can succeed.
        fs::remove(turbo);
        write_bytes(turbo, Bytes{0x55});
        front.run();
        front.unload();
        EXPECT_EQ(read_bytes(turbo).at(0), first_byte);
    }
}

TEST_F(SideFiles, AStateWithAnotherDeviceCannotEmptyTheTurboFile) {
    write_bytes(turbo, turbo_memory({0x55}));
    start(game(IDLE, KEYBOARD));
    const Bytes with_keyboard = front.save_state();
    front.set_option("trevane_device", "turbo-file");
    start(game(IDLE, KEYBOARD));
    // The idle program never touches the memory, so a change in the file could come only from this
    // refused state.
    EXPECT_FALSE(front.load_state(with_keyboard));
    front.unload();
    EXPECT_TRUE(read_bytes(turbo) == turbo_memory({0x55}));
}

TEST_F(SideFiles, TheTapeKeysWorkTheDeck) {
    write_bytes(tape, as_bytes("[5 1 9 0]"));
    start(game(IDLE, KEYBOARD));
    // Held for three frames, and still down during the first tap of F10, yet the messages below
    // show a single start.
    front.input.set(abi::KEYBOARD, F9);
    front.run(3);
    tap(abi::KEYBOARD, F10);
    EXPECT_EQ(as_text(read_bytes(tape)), "[[5, 1], [9, 0]]");

    tap(abi::KEYBOARD, F10);
    front.unload();
    EXPECT_EQ(front.messages, (std::vector<std::string>{"tape: playing", "tape: stopped", "tape: recording"}));
    EXPECT_EQ(as_text(read_bytes(tape)), "[[5, 1], [9, 0]]") << "a blank tape replaces nothing";
}

TEST(TapeText, IsReadLenientlyButNeverWrongly) {
    const Tape two = {{-5, 1}, {1783, 255}};
    // Inner brackets and commas are optional, and Unicode spaces separate numbers as well. The
    // smallest 64-bit number must come through whole.
    const std::pair<const char*, std::optional<Tape>> cases[] = {
        {"[[-5, 1], [1783, 255]]", two},
        {"\u3000\n[-5,+1\u00A01783]]255] \u2028", two},
        {"[ ]", Tape()},
        {"[-9223372036854775808, 0]", Tape{{INT64_MIN, 0}}},
    };
    for (const auto& [text, tape] : cases) EXPECT_EQ(parse_tape(text), tape) << text;
    // Refused are an odd count of numbers, a second number outside 0 to 255, a sign directly after
    // a digit, and one more than the largest 64-bit number. The lone byte 0xA0 is not UTF-8,
    // unlike the no-break space above.
    for (const char* text : {"", "[", "1, 1", "[1, 1", "[1]", "[1, 1, 2]", "[1, 256]", "[1, -1]", "[1-1]",
                             "[+-1, 1]", "[+, 1]", "[1.0, 1]", "[9223372036854775808, 0]", "[1,\xA0 1]"})
        EXPECT_EQ(parse_tape(text), std::nullopt) << text;
}

} // namespace
} // namespace trevane::test
