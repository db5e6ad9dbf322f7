/*
 * Scans the keyboards as a game would and checks which keys show up, then records and plays tape
 * on the data recorder. The scan helper resets the matrix and steps through it by writes, reading
 * a low line as a key down. The recorder tests set the clock by hand, since the tape stores times
 * and levels.
 */
#include "peripherals/keyboards.hpp"

#include <limits>

#include "desk.hpp"
#include "peripherals/host_keys.hpp"

namespace trevane::test {
namespace {

/// The places at which a scan of `rows` rows finds a key down, each as row × 100 + half × 10 + data line.
std::vector<int> scan(Desk& desk, int rows) {
    std::vector<int> places;
    desk.write(5);
    for (int row = 0; row < rows; ++row)
        for (const int half : {0, 1}) {
            // Bit 2 keeps the keyboard enabled and bit 1 picks the half. Going back from the
            // second half to the first moves on to the next row.
            desk.write(4 | half << 1);
            const int lines = desk.read(1);
            for (const int line : {1, 2, 3, 4})
                if (!bit(lines, line)) places.push_back(row * 100 + half * 10 + line);
        }
    return places;
}

TEST(Keyboards, AScanFindsTheKeysAndWraps) {
    const host::HostInput input = {.keys = {"K_RETURN", "K_RALT", "K_DOWN", "K_a", "K_F9", "K_KP0"}};
    Desk family(0x23), subor(0x26), recorder_only(0x20);
    for (Desk* desk : {&family, &subor, &recorder_only}) desk->give(input);
    // The eleventh row repeats the first: 2 and 11 return as 1002 and 1011. The other keyboard
    // wraps after 13 rows, so 402 returns as 1702.
    EXPECT_EQ(scan(family, 11), (std::vector{2, 11, 604, 811, 1002, 1011}));
    EXPECT_EQ(scan(subor, 18), (std::vector{402, 414, 512, 1211, 1214, 1702, 1714}));
    EXPECT_EQ(scan(recorder_only, 10), std::vector<int>{});

    family.write(0);
    EXPECT_EQ(family.read(1) & 0x1E, 0) << "disabled";
    subor.write(1);
    EXPECT_EQ(subor.read(1) & 0x1E, 0x0E) << "the write is ignored";
}

TEST(Keyboards, EveryHostKeyPressesOneKeyAndTogetherTheyFillTheMatrix) {
    const auto places_reached = [](u8 kind, int rows, const host::KeyPairs& pairs) {
        Desk desk(kind);
        std::set<int> reached;
        for (const auto& [host_name, device_name] : pairs) {
            desk.give({.keys = {host_name}});
            // One full turn of the matrix, as more rows would find a key twice.
            const std::vector<int> places = scan(desk, rows);
            EXPECT_EQ(places.size(), 1u) << host_name;
            reached.insert(places.begin(), places.end());
        }
        return reached.size();
    };
    EXPECT_EQ(places_reached(0x23, 10, host::keyboard_keys()), 72u);
    EXPECT_EQ(places_reached(0x26, 13, host::subor_host_keys()), 94u); // All but Escape and the second space key.
}

struct Deck : Desk {
    Deck() : Desk(0x20) {}

    bool heard_at(Ticks time) {
        ppu.time = time;
        return bit(read(0), 1);
    }

    // Binds after Desk has plugged the keyboard in, and is valid as long as that stays plugged.
    peripherals::DataRecorder& recorder = *expansion<peripherals::FamilyBasicKeyboard>().recorder;
};

TEST(DataRecorder, PlaysBackWhatItRecorded) {
    Deck deck;
    deck.recorder.tape = {{1, 1}};
    deck.recorder.record(1000);
    // Times are kept relative to the start, 1000. The 5 at 1030 leaves bit 0 high, so it adds no
    // entry.
    for (const auto& [time, out] : {std::pair{1010, 0}, {1020, 1}, {1030, 5}, {1040, 4}, {1050, 5}}) {
        deck.ppu.time = time;
        deck.write(out);
    }
    deck.recorder.stop();
    deck.write(4);
    EXPECT_EQ(deck.recorder.tape, (peripherals::Tape{{10, 0}, {20, 1}, {40, 0}, {50, 1}}));
    EXPECT_FALSE(deck.heard_at(1025));

    // The last level holds for 1,000,000 ticks: tape time 1,000,050 still sounds, and one tick
    // later it is silent.
    deck.recorder.play(5000);
    for (const auto& [time, level] :
         {std::pair{5000, 0}, {5019, 0}, {5020, 1}, {5040, 0}, {1'005'050, 1}, {1'005'051, 0}})
        EXPECT_EQ(deck.heard_at(time), level) << time;
    deck.write(0);
    EXPECT_FALSE(deck.heard_at(5020)) << "disabled";
}

TEST(DataRecorder, TimesAtTheEndsOfTheRangeDoNotOverflow) {
    using Limits = std::numeric_limits<Ticks>;
    Deck deck;
    deck.write(4);
    deck.recorder.play(0);
    // Adding the holding time to the last entry, or subtracting the lowest time from 100 below,
    // would overflow.
    deck.recorder.tape = {{0, 1}, {Limits::max(), 0}};
    EXPECT_TRUE(deck.heard_at(100));
    deck.recorder.tape = {{Limits::min(), 1}};
    EXPECT_FALSE(deck.heard_at(100));
}

} // namespace
} // namespace trevane::test
