/*
 * Covers the banking of mappers 67, 68, 69, 89, 93 and 184, then the features that depend on time
 * or on the order of writes. Those are two cycle-counting interrupts, nametables taken from CHR
 * ROM, an external ROM that answers for a limited time, and RAM behind two separate control bits.
 * The helper fme7 turns command and parameter pairs into the two writes that mapper 69 expects. A
 * bank of -1 means that no ROM bank shows in that window.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

/// Each pair is a command and its parameter.
std::vector<Write> fme7(std::initializer_list<std::array<u8, 2>> commands) {
    std::vector<Write> writes;
    for (const auto [command, value] : commands) writes.insert(writes.end(), {{0x8000, command}, {0xA000, value}});
    return writes;
}

// On mapper 89 the value 0xBA splits into PRG bank 3 from bits 4 to 6, CHR bank 8 + 2 = 10 from
// bit 7 and the low three bits, and the mirroring page from bit 3.
TEST(Sunsoft, Banks) {
    // clang-format off
    expect_banks({
        {"Sunsoft-1", {.mapper = 184}, {{0x7000, 0x2D}, {0x8000, 0}}, {0, 1, 2, 3}, {20, 21, 22, 23, 24, 25, 26, 27}},
        {"Sunsoft-2 power-on", {.mapper = 89}, {}, {0, 1, 30, 31}, chr_8k(0), "0000"},
        {"Sunsoft-2", {.mapper = 89}, {{0x8000, 0xBA}}, {6, 7, 30, 31}, chr_8k(10), "1111"},
        {"CHR on", {.mapper = 93}, {{0x8000, 0xBB}}, {6, 7, 30, 31}, chr_8k(0), "0011"},
        {"CHR off by a bus conflict", {.mapper = 93}, {{0x8000 + STAMP, 0x31}}, {0, 1, 30, 31}, {-1}},
        {"Sunsoft-3", {.mapper = 67}, {{0x9800, 5}, {0xB800, 100}, {0xA000, 7}, {0xE800, 0}, {0xF800, 0x13}},
            {6, 7, 30, 31}, {0, 0, 10, 11, 0, 0, 200, 201}, "0101"},
        {"Sunsoft-4", {.mapper = 68}, {{0x9000, 5}, {0xBFFF, 100}, {0xE000, 3}, {0xF000, 9}},
            {-1, 18, 19, 30, 31}, {0, 0, 10, 11, 0, 0, 200, 201}, "1111"},
        {"internal ROM", {.mapper = 68, .submapper = 1}, {{0xF000, 0x1A}}, {0, 4, 5, 14, 15}},
        {"no external ROM", {.mapper = 68, .submapper = 1, .prg = 128 * KiB}, {{0xF000, 2}, {0x6000, 0}}, {4, 5, 14, 15}},
        {"FME-7", {.mapper = 69}, fme7({{0x17, 200}, {8, 0x85}, {9, 1}, {10, 2}, {11, 3}, {12, 0}}),
            {5, 1, 2, 3, 31}, {0, 0, 0, 0, 0, 0, 0, 200}, "0101"},
    });
    // clang-format on
}

TEST(Sunsoft3, InterruptsOnceAsTheCounterPassesZero) {
    Rig rig({.mapper = 67});
    // The count is written high byte first through one address. The write to $D800 resets that
    // order, so the stray 0x77 is forgotten and 0x02, 0x34 form 0x234.
    rig.store({{0xC800, 0x77}, {0xD800, 0}, {0xC800, 0x02}, {0xC800, 0x34}, {0xD800, 0x10}});
    EXPECT_EQ(rig.cycles_to_irq(), 0x234); // One more than the count, less the write's own cycle.
    rig.write(0xD000, 0x10);
    EXPECT_EQ(rig.cycles_to_irq(), -1);
}

TEST(Sunsoft4, TakesNametablesFromTheUpperHalfOfChrRom) {
    Rig rig({.mapper = 68});
    rig.store({{0xC000, 3}, {0xD000, 0x84}, {0xE000, 0x11}});
    EXPECT_EQ(rig.nametables(), "----");
    // Nametable banks have bit 7 forced on: 3 becomes 0x83, while 0x84 stays as it is.
    EXPECT_EQ(rig.chr_bank(0x2400), 0x83);
    EXPECT_EQ(rig.chr_bank(0x2800), 0x84);
}

TEST(Sunsoft4, TheExternalRomAnswersOnlyWhileItsTimerRuns) {
    Rig rig({.mapper = 68, .submapper = 1, .prg = 160 * KiB});
    rig.store({{0xF000, 0x13}, {0x6000, 1}}); // With the RAM on, this is just a write.
    EXPECT_EQ(rig.prg_bank(0x8000), -1);
    // With the RAM off, the same write starts the timer instead. The external ROM begins at 8 KiB
    // bank 16 and holds two 16 KiB banks, so bank 3 wraps to 1 and shows as 18.
    rig.store({{0xF000, 0x03}, {0x6000, 2}});
    rig.idle(107518);
    EXPECT_EQ(rig.prg_bank(0x8000), 18);
    rig.idle(1);
    EXPECT_EQ(rig.prg_bank(0x8000), -1);
    rig.write(0xF000, 0x10);
    // The RAM still holds 1, so the write that started the timer did not reach it.
    EXPECT_EQ(rig.read(0x6000), 1);
}

TEST(Fme7, InterruptsAsTheCounterPassesZero) {
    Rig rig({.mapper = 69});
    rig.store(fme7({{14, 0x34}, {15, 0x02}, {13, 0x81}}));
    EXPECT_EQ(rig.cycles_to_irq(), 0x234); // One more than the count, less the write's own cycle.
    rig.write(0xA000, 0x81);
    // The counter runs on from 0xFFFF after the interrupt, so the next is 0x10000 cycles away,
    // less the write's own.
    EXPECT_EQ(rig.cycles_to_irq(), 0xFFFF);
    // 0x80 counts without interrupting, and 0x01 permits interrupts without counting.
    for (const u8 half_on : {0x80, 0x01}) {
        rig.write(0xA000, half_on);
        EXPECT_EQ(rig.cycles_to_irq(), -1);
    }
}

TEST(Fme7, RamNeedsBothItsSelectAndItsEnable) {
    Rig rig({.mapper = 69});
    // Bit 6 selects RAM and bit 7 enables it. The 2 is written with ROM selected and the 3 with
    // RAM disabled, so the 1 must survive both.
    rig.store({{0x8000, 8}, {0xA000, 0xC0}, {0x6000, 1}, {0xA000, 0x80}, {0x6000, 2}, {0xA000, 0x40}, {0x6000, 3}});
    EXPECT_EQ(rig.read(0x6000, 0x55), 0x55);
    rig.write(0xA000, 0xC0);
    EXPECT_EQ(rig.read(0x6000), 1);
}

} // namespace
} // namespace trevane::test
