/*
 * Tests mappers 33, 48, 80, 82, 207 and 552: their banking, two interrupt counters and two kinds
 * of locked battery RAM. Banks feeds the same list of writes to several boards, so that the
 * differences in its expected rows show how each decodes them. The save tests write through one
 * Rig and restore into a second, which has to be unlocked again before it can be read.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

TEST(Taito, Banks) {
    // Bit 6 of the first value sets the mirroring on mapper 33; mapper 48 takes it from $E000
    // instead.
    const std::vector<Write> tc = {{0x8004, 0x41}, {0x8001, 2},   {0x8003, 9},
                                   {0xA000, 5},    {0xBFFF, 200}, {0xE000, 0}};
    // 0x83 selects CHR pages 130 and 131 on mapper 80, but on mapper 207 bit 7 picks a nametable
    // page and leaves pages 2 and 3. Mapper 552 reverses six PRG bits, turning 1 into 32, while
    // 0x4C, whose low six bits read the same both ways, gives 12.
    const std::vector<Write> x1 = {{0x7EF0, 0x83}, {0x7EF1, 6}, {0x7EF2, 9},    {0x7EF5, 200},
                                   {0x7EF6, 3},    {0x7EFA, 1}, {0x7EFC, 0x4C}, {0x7E7F, 5}};
    // clang-format off
    expect_banks({
        {"TC0190", {.mapper = 33, .mirroring = 'V'}, tc, {-1, 1, 2, 30, 31}, {0, 0, 18, 19, 5, 0, 0, 200}, "0011"},
        {"TC0690", {.mapper = 48}, tc, {1, 2, 30, 31}, {0, 1, 18, 19, 5, 0, 0, 200}, "0101"},
        {"X1-005", {.mapper = 80}, x1, {-1, 1, 12, 5, 31}, {130, 131, 6, 7, 9, 0, 0, 200}, "0101"},
        {"pages from CHR banks", {.mapper = 207}, x1, {1, 12, 5, 31}, {2, 3, 6, 7, 9, 0, 0, 200}, "1100"},
        {"X1-017 power-on", {.mapper = 82}, {}, {0, 0, 0, 31}, {0, 1, 0, 1, 0, 0, 0, 0}},
        {"X1-017", {.mapper = 82}, x1, {0, 0, 3, 31}, {9, 0, 0, 200, 130, 131, 6, 7}, "0101"},
        {"reversed PRG lines", {.mapper = 552, .prg = 512 * KiB}, x1, {32, 0, 12, 63}},
    });
    // clang-format on
}

TEST(Tc0690, InterruptsFourCyclesAfterTheLastLineUnlessCancelled) {
    for (const bool cancel : {false, true}) {
        Rig rig({.mapper = 48});
        // The latch is stored inverted, so 0xFD means 2: the first line loads it, the second
        // leaves 1, and the rise of A12 below brings it to zero.
        rig.store({{0xC000, 0xFD}, {0xC001, 0}, {0xC002, 0}});
        rig.scanline();
        rig.scanline();
        rig.ppu_read(0x0000);
        rig.idle(3);
        rig.ppu_read(0x1000);
        if (cancel) rig.write(0xC003, 0);
        EXPECT_EQ(rig.cycles_to_irq(100), cancel ? -1 : 4);
    }
}

TEST(X1005, SavesTheRamBehindItsKey) {
    const Cart cart = {.mapper = 80, .battery = true};
    Rig rig(cart), next_day(cart);
    // 0xA3 unlocks and 0xA2 locks again, so the 9 is lost. The 128 bytes repeat, which makes $7F85
    // and $7F05 the same byte.
    rig.store({{0x7EF8, 0xA3}, {0x7F85, 7}, {0x7EF9, 0xA2}, {0x7F05, 9}});
    ASSERT_EQ(rig->battery_ram().value().size(), 128);
    ASSERT_TRUE(next_day->restore_battery(*rig->battery_ram()));
    EXPECT_EQ(next_day.read(0x7F05, 0x55), 0x55);
    next_day.write(0x7EF9, 0xA3);
    EXPECT_EQ(next_day.read(0x7F05), 7);
}

TEST(X1017, SavesTheRamBehindItsKeysAndReadsZeroElsewhere) {
    const Cart cart = {.mapper = 82, .battery = true};
    const std::vector<Write> keys = {{0x7EF7, 0xCA}, {0x7EF8, 0x69}, {0x7EF9, 0x84}};
    Rig rig(cart), next_day(cart);
    rig.store(keys);
    rig.store({{0x6000, 1}, {0x6800, 2}, {0x73FF, 3}, {0x7400, 4}, {0x5FFF, 5}, {0x0000, 6}});
    // A key that is valid for another register still locks this one, so the 7 must not replace the
    // saved 2.
    rig.store({{0x7EF8, 0xCA}, {0x6800, 7}});
    for (const u16 address : {0x4020, 0x5FFF, 0x6800, 0x7400}) EXPECT_EQ(rig.read(address, 0x55), 0) << address;

    Bytes expected(5 * KiB);
    expected[0] = 1;
    expected[0x800] = 2;
    expected[0x13FF] = 3;
    ASSERT_EQ(rig->battery_ram(), expected);
    ASSERT_TRUE(next_day->restore_battery(expected));
    next_day.store(keys);
    EXPECT_EQ(next_day.read(0x73FF), 3);
}

TEST(X1017, CountsLongerFromAStopThanFromAnAcknowledge) {
    // Starting from a stop costs sixteen cycles more than an acknowledge: 64 + 16 = 80 for a latch
    // of 3, and 1 + 16 = 17 for a latch of 0.
    for (const auto [latch, from_stop, from_acknowledge] : {std::array{0, 17, 1}, {3, 80, 64}}) {
        Rig rig({.mapper = 82});
        rig.store({{0x7EFD, u8(latch)}, {0x7EFE, 2}, {0x7EFE, 7}, {0x7EFE, 3}});
        EXPECT_EQ(rig.cycles_to_irq(), from_stop - 1); // The write's own cycle has counted.
        rig.write(0x7EFF, 0);
        EXPECT_EQ(rig.cycles_to_irq(), from_acknowledge - 1);
        rig.store({{0x7EFE, 1}, {0x7EFF, 0}});
        EXPECT_EQ(rig.cycles_to_irq(100), -1);
    }
}

} // namespace
} // namespace trevane::test
