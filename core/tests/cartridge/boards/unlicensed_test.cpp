/*
 * Checks a broad set of simple boards with a table of writes and expected banks, then a few
 * behaviours that a table cannot hold. Those are a reset that returns to the first bank, reads
 * below the ROM, and the interrupt and guarded CHR RAM of mapper 168. The images made by big are
 * large enough for high bank bits to show, and halves and whole translate 16 and 32 KiB bank
 * numbers into 8 KiB windows.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

Cart big(u16 mapper, u8 submapper = 0) { return {mapper, submapper, 2 * MiB, 2 * MiB}; }

std::vector<int> halves(int low, int high) { return {low * 2, low * 2 + 1, high * 2, high * 2 + 1}; }
// whole(2) is halves(4, 5), that is windows 8, 9, 10 and 11.
std::vector<int> whole(int bank) { return halves(bank * 2, bank * 2 + 1); }

/// At power-on the ROM holds $11 here.
constexpr u16 OVER_11 = 0x8000 + 0x11 * KiB + STAMP;

TEST(Unlicensed, Banks) {
    // On a bus conflict 0x32 meets the ROM's 0x11 and leaves 0x10: PRG 0, CHR 1. Mapper 46 joins
    // its two latches: 0x53 and 0x61 give PRG 3 * 2 + 1 = 7 and CHR 5 * 8 + 6 = 46. On mapper 104
    // the first write also locks the outer bank at 2, so the inner 3 selects 2 * 16 + 3 = 35.
    expect_banks({
        {"no conflict", big(11), {{OVER_11, 0x32}}, whole(2), chr_8k(3)},
        {"conflict", big(11, 2), {{OVER_11, 0x32}}, whole(0), chr_8k(1)},
        {"the ROM wins bit 0", big(144), {{OVER_11, 0x32}}, whole(1), chr_8k(1)},
        {"only at $7000", big(38), {{0x7FFF, 0x07}, {0x6FFF, 0}, {0x8000, 0}}, whole(3), chr_8k(1)},
        {"no inner latch", big(41), {{0x600B, 0}, {0x8000, 3}}, whole(3), chr_8k(4), "0101"},
        {"inner latch", big(41), {{0x6034, 0}, {0x8400 + STAMP, 3}, {0x6800, 0}}, whole(4), chr_8k(9), "0011"},
        {"both latches", big(46), {{0x6000, 0x53}, {0x8000, 0x61}}, whole(7), chr_8k(46)},
        {"single screen", big(71), {{0xC000, 5}, {0x9000, 0x10}, {0x8000, 0}}, halves(5, 127), {}, "1111"},
        {"power-on", big(71, 1), {}, halves(0, 127), chr_8k(0), "0000"},
        {"four games", big(232), {{0x9000, 0x08}, {0xC000, 6}}, halves(6, 7), {}, "0011"},
        {"crossed lines", big(232, 1), {{0x8000, 0x08}}, halves(8, 11)},
        {"narrow latch", big(79), {{0x5F00, 0xFD}, {0x4200, 0}}, whole(1), chr_8k(5), "0011"},
        {"wide latch", big(113), {{0x4100, 0xD1}}, whole(2), chr_8k(9), "0101"},
        {"locked", big(104), {{0x8000, 0x0A}, {0x8000, 1}, {0xC000, 3}}, halves(35, 47)},
        {"mode 0", big(167), {{0x8000, 0x11}, {0xC000, 6}, {0xE000, 3}}, halves(37, 32), {}, "0011"},
        {"mode 1", big(167), {{0xA000, 0x04}, {0xC000, 3}}, halves(31, 3), {}, "0101"},
        {"mode 2", big(167), {{0xA000, 0x08}, {0xC000, 4}}, halves(5, 4)},
        {"PRG", big(168), {{0x8000, 0xC0}}, halves(3, 127)},
        {"address latch", big(216), {{0x800B, 0}}, whole(1), chr_8k(5)},
        {"16 KiB", big(228), {{0xB0E5, 2}}, halves(67, 67), chr_8k(22), "0011"},
        {"empty socket", {228, 0, 1536 * KiB}, {{0x9000, 0}}, {-1, -1, -1, -1}},
        {"last socket", {228, 0, 1536 * KiB}, {{0x98C0, 0}}, whole(33), {}, "0101"},
        {"lower ROM", big(487), {{0x4180, 0xD3}, {0x4100, 0x06}, {0x8000, 1}}, whole(2), chr_8k(14), "0011"},
        {"upper ROM", big(487), {{0x4180, 0x30}, {0x8000, 0x71}, {0x4100, 0}}, whole(32), chr_8k(131), "0101"},
    });
}

TEST(Unlicensed, ResetBringsBackTheMenu) {
    for (const u16 mapper : {41, 46}) {
        Rig rig(big(mapper));
        // Mapper 41 latches the address and mapper 46 the value, so both are given with their low
        // bits set.
        rig.store({{0x601F, 0xFF}, {0x8000, 0xFF}});
        rig.reset();
        EXPECT_EQ(rig.prg_bank(0x8000), 0);
        EXPECT_EQ(rig.chr_bank(0), 0);
    }
}

TEST(Rcm216, AnswersBelowItsRom) {
    Rig rig(big(216));
    rig.write(0x6000, 0x55);
    EXPECT_EQ(rig.read(0x5000, 0x00), 0x80);
    // Bit 7 reads as one and bit 0 as zero, while the bits between keep what was on the bus.
    EXPECT_EQ(rig.read(0x5000, 0xFF), 0xFE);
    EXPECT_EQ(rig.read(0x6000, 0xFF), 0x00);
}

TEST(Racermate, InterruptIsASquareWaveUnlessHeld) {
    Rig rig(big(168));
    EXPECT_EQ(rig.cycles_to_irq(), 1024);
    // This passes the half of the wave in which the line is released, so the next interrupt is
    // again a full half away.
    rig.idle(1024);
    EXPECT_EQ(rig.cycles_to_irq(), 1024);
    rig.write(0xC000, 4);
    EXPECT_EQ(rig.cycles_to_irq(5000), -1);
    rig.write(0xC000, 0);
    EXPECT_EQ(rig.cycles_to_irq(), 1023);
}

TEST(Racermate, BatteryHalfIsCutOffUntilTheCounterIsReleased) {
    Rig rig(big(168));
    ASSERT_TRUE(rig->restore_battery(Bytes(32 * KiB, 0x5A)));
    // Bank 9 is the second 4 KiB page of the battery half. Writing 0 to $C000 does not connect it,
    // since the counter was not being held; it takes a 4 followed by a 0.
    rig.store({{0x8000, 9}, {0xC000, 0}});
    rig.ppu_write(0x1000, 0x11);
    EXPECT_EQ(rig.ppu_read(0x1000), std::nullopt);

    rig.store({{0xC000, 4}, {0xC000, 0}});
    // 0x5A rather than 0x11 proves that the write made while cut off was dropped.
    EXPECT_EQ(rig.ppu_read(0x1000), 0x5A);
    rig.ppu_write(0x1001, 0x77);
    EXPECT_EQ(rig->battery_ram()->at(0x1001), 0x77);
}

} // namespace
} // namespace trevane::test
