/*
 * Checks the Namco boards: bank tables first, then the interrupt counter, battery saves and sound
 * of mapper 19, and last the states that must be refused. The tables go to expect_banks, while the
 * other tests drive a Rig. The sound tests fill chip RAM with poke, which takes no time, and then
 * collect one level for each channel turn with listen. Because turns are counted from power-on, a
 * step that let time pass between the two would shift the levels that are expected.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

TEST(Namco, Banks) {
    std::vector<Write> all_108;
    // Sets registers 0 to 7 in order. $9FFE stands in for $8000, and the 0xC0 in the select value
    // would swap banks on an MMC3 but must do nothing here. Values lose the bits that a register
    // lacks: 0x63 becomes CHR banks 34 and 35, and 0x13 becomes PRG bank 3.
    for (u8 index = 0; const u8 value : {0x63, 0x05, 0x4A, 0x0B, 0x0C, 0x3F, 0x13, 0x04})
        all_108.insert(all_108.end(), {{0x9FFE, u8(0xC0 | index++)}, {0x8001, value}});

    // clang-format off
    expect_banks({
        {"108", {.mapper = 206}, all_108, {-1, 3, 4, 30, 31}, {34, 35, 4, 5, 10, 11, 12, 63}, "0011"},
        {"no registers from $A000", {.mapper = 206}, {{0x8000, 6}, {0xA001, 3}}, {0, 0, 30, 31}},
        {"unbanked PRG", {.mapper = 206, .submapper = 1}, all_108, {0, 1, 2, 3}},
        {"large CHR banks", {.mapper = 76}, all_108, {}, {20, 21, 22, 23, 24, 25, 126, 127}},
        {"split CHR", {.mapper = 88}, all_108, {}, {34, 35, 4, 5, 74, 75, 76, 127}, "0011"},
        {"power-on page", {.mapper = 154}, {}, {}, {0, 1, 0, 1, 64, 64, 64, 64}, "0000"},
        {"page from any write", {.mapper = 154}, {{0xA000, 0x40}}, {}, {}, "1111"},
        {"pages from CHR banks", {.mapper = 95}, all_108, {}, {34, 35, 4, 5, 10, 11, 12, 63}, "1100"},
        {"340", {.mapper = 210}, {{0x8800, 9}, {0xBFFF, 200}, {0xE000, 0x41}, {0xE800, 2}, {0xF7FF, 3}, {0xF800, 4},
            {0xC000, 1}}, {-1, 1, 2, 3, 31}, {0, 9, 0, 0, 0, 0, 0, 200}, "0101"},
        {"340 upper page", {.mapper = 210, .submapper = 2, .battery = true}, {{0xE000, 0x80}}, {}, {}, "1111"},
        {"175 by submapper", {.mapper = 210, .submapper = 1}, {{0xE000, 0x41}}, {-1, 1, 0, 0, 31}, {}, "0011"},
        {"175 by battery", {.mapper = 210, .battery = true}, {{0xE000, 0x41}, {0xC000, 1}}, {0, 1, 0, 0, 31}, {}, "0011"},
        {"163 power-on", {.mapper = 19}, {}, {0, 0, 0, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, "0101"},
        {"163", {.mapper = 19}, {{0x9000, 0xE5}, {0xE000, 0x41}, {0xE800, 0xC2}, {0xF000, 3}, {0xF800, 4}, {0xC000, 0xFF},
            {0xC800, 0xDF}}, {1, 2, 3, 31}, {0, 0, 0xE5, 0, 0, 0, 0, 0}, "1-01"},
    });
    // clang-format on
}

TEST(Namco163, ServesNametablesFromChrRom) {
    Rig rig({.mapper = 19, .chr = 128 * KiB});
    // 128 KiB holds 128 banks, so 0x85 = 133 wraps to 5.
    rig.store({{0xD000, 0x85}});
    EXPECT_EQ(rig.chr_bank(0x2800), 5);
}

TEST(Namco163, CountsUpToItsInterruptAndStops) {
    Rig rig({.mapper = 19});
    // The top bit of 0xFE switches counting on and the rest is the high part, so the count starts
    // at 0x7E00. It stops at 0x7FFF, which reads back as 0xFF twice.
    rig.store({{0x5000, 0x00}, {0x5800, 0xFE}});
    EXPECT_EQ(rig.cycles_to_irq(), 0x7FFF - 0x7E00 - 1); // The write's own cycle has counted.
    rig.idle(10);
    EXPECT_EQ(rig.read(0x5000), 0xFF);
    EXPECT_EQ(rig.read(0x5800), 0xFF);
    rig.write(0x5000, 0xFF);
    EXPECT_EQ(rig.cycles_to_irq(), -1);
}

TEST(Namco163, SavesGuardedRamAndChipRam) {
    const Cart cart = {.mapper = 19, .battery = true};
    Rig rig(cart);
    // 0x41 opens the RAM but keeps the first 2 KiB closed, so the 1 is lost and the 2 is kept.
    // 0x50 closes all of it, and the 3 is lost.
    rig.store({{0xF800, 0x41}, {0x6000, 1}, {0x6800, 2}, {0xF800, 0x50}, {0x7000, 3}});
    // Chip RAM address 0x7F with automatic increment: 4 goes to the last byte, then the address
    // wraps and 5 and 6 go to bytes 0 and 1.
    rig.store({{0xF800, 0xFF}, {0x4800, 4}, {0x4800, 5}, {0x4800, 6}});

    Bytes expected(8 * KiB + 128);
    expected[0x800] = 2;
    expected[8 * KiB + 127] = 4;
    expected[8 * KiB] = 5;
    expected[8 * KiB + 1] = 6;
    ASSERT_EQ(rig->battery_ram(), expected);

    Rig next_day(cart);
    ASSERT_TRUE(next_day->restore_battery(expected));
    EXPECT_EQ(next_day.read(0x6800), 2);
    next_day.write(0xF800, 0xFF);
    for (const u8 value : {4, 5, 6}) EXPECT_EQ(next_day.read(0x4800), value);
}

/// Fills chip RAM in no time, so that the channels' turns stay aligned with power-on.
void poke(Rig& rig, u8 address, const Bytes& bytes) {
    // The top bit makes the address advance after each byte, so the block needs only one address.
    rig->cpu_write(0xF800, 0x80 | address, rig.time);
    for (const u8 value : bytes) rig->cpu_write(0x4800, value, rig.time);
}

/// The output of the next turns, in steps of the converter at the default mixing level.
std::vector<long> listen(Rig& rig, int turns) {
    std::vector<long> heard;
    while (turns-- > 0) {
        // A turn lasts 15 cycles, and the level may change only in the last of them.
        const double held = rig->expansion();
        rig.idle(14);
        EXPECT_EQ(rig->expansion(), held);
        rig.idle(1);
        heard.push_back(std::lround(rig->expansion() / cartridge::expansion_gain(18)));
    }
    return heard;
}

TEST(Namco163, PlaysItsChannelsInTurn) {
    Rig rig({.mapper = 19});
    poke(rig, 0x01, {0xF0, 0x9A});                      // Samples 2 to 5: 0, 15, 10, 9.
    poke(rig, 0x78, {0, 0, 0x80, 0, 0xFD, 0, 2, 0x0F}); // Four samples long, one and a half a turn.
    // The phase moves before the sample is played. After one turn it is 1.5, so sample 1 of the
    // wave, a 15, is heard as (15 - 8) * 15 = 105.
    EXPECT_EQ(listen(rig, 6), (std::vector<long>{105, 15, -120, 30, 15, 105}));

    poke(rig, 0x70, {0, 0, 0, 0, 0xFC, 0, 3, 0x02}); // A second channel, standing on sample 3.
    // Two channels now, with the first one's volume down to 1. They alternate, so its levels, 2
    // and -8, come every other turn.
    poke(rig, 0x7F, {0x11});
    EXPECT_EQ(listen(rig, 4), (std::vector<long>{2, 14, -8, 14}));

    rig->cpu_write(0xE000, 0x40, rig.time);
    EXPECT_EQ(listen(rig, 3), (std::vector<long>{0, 0, 0}));
    rig->cpu_write(0xE000, 0x00, rig.time);
    EXPECT_EQ(listen(rig, 2), (std::vector<long>{7, 14})); // The phase stood still meanwhile.

    EXPECT_TRUE(rig->expansion_audio());
    EXPECT_FALSE(Rig({.mapper = 19, .submapper = 2})->expansion_audio());
}

TEST(Namco, RefusesStatesThatPointOutside) {
    struct Case {
        const char* field;
        u16 mapper;
        // Counted from 1 for the last byte of the state, so these offsets have to follow a change
        // in the layout of the state.
        unsigned from_end;
        u8 value;
    };
    for (const Case& c : {Case{"bank select", 206, 16, 8}, Case{"channel", 19, 17, 8}, Case{"countdown", 19, 21, 0},
                          Case{"level", 19, 1, 0x7F}, Case{"gain", 19, 23, 0x7F}, Case{"nametable", 19, 32, 1}}) {
        Rig rig({.mapper = c.mapper});
        Bytes state = rig.save_state();
        state[state.size() - c.from_end] = c.value;
        EXPECT_FALSE(rig.load_state(state)) << c.field;
    }
}

} // namespace
} // namespace trevane::test
