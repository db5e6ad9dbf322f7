/*
 * Checks the bank modes, the interrupt counter and the small extra RAM of one board family, whose
 * submappers differ in how they wire CHR and the outer bank.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

Cart cony(u8 submapper) { return {.mapper = 83, .submapper = submapper, .prg = 1 * MiB, .chr = 1 * MiB}; }

// clang-format off
TEST(Cony, Banks) {
    // In the first row 0x12 is 16 KiB bank 18, or 36 and 37. The fixed half is the last bank of
    // the same 256 KiB, 18 | 15 = 31, hence 62 and 63.
    expect_banks({
        {"UNROM", cony(0), {{0x8000, 0x12}, {0x8313, 9}}, {-1, 36, 37, 62, 63}, {0, 0, 0, 9}, "0101"},
        {"mirrored", cony(0), {{0x8000, 3}, {0x8100, 0x0B}}, {6, 7, 6, 7}, {}, "1111"},
        {"8 KiB, ROM at $6000", cony(0), {{0x8000, 0x10}, {0x8301, 0x25}, {0x8303, 7}, {0x8100, 0x30}}, {39, 32, 37, 32, 63}},
        {"2 KiB CHR", cony(1), {{0x8311, 2}, {0x8312, 9}, {0x8316, 3}}, {}, {0, 1, 4, 5, 6, 7, 0, 1}},
        {"outer CHR", cony(2), {{0x8000, 0xE1}}, {66, 67, 94, 95}, {512}},
        {"outer CHR, small blocks", cony(3), {{0x8000, 0x49}}, {18, 19, 30, 31}, {256}},
        {"moved lines", {.mapper = 264}, {{0x8100, 9}, {0x8400, 1}, {0x8C10, 3}}, {18, 19, 30, 31}, {6, 7}, "0011"},
    });
}
// clang-format on

TEST(Cony, CountsEitherWayFromEitherSource) {
    Rig rig(cony(0));
    // Writing the high byte starts the count. It runs up from 0xFF00 and takes 256 cycles, the
    // write's own included.
    rig.store({{0x8100, 0x80}, {0x8200, 0x00}, {0x8201, 0xFF}});
    EXPECT_EQ(rig.cycles_to_irq(), 255);
    rig.write(0x8200, 5);
    EXPECT_EQ(rig.cycles_to_irq(), -1);
    // Bit 6 of $8100 now makes it count down, and $8318 switches the source from cycles to lines.
    rig.store({{0x8100, 0xC0}, {0x8318, 1}, {0x8201, 0}});
    EXPECT_EQ(rig.lines_to_irq(), 5);
}

TEST(Cony, RamAndJumpers) {
    Rig rig(cony(2));
    // $5102 and $5F06 agree in their low two bits and so name the same byte. 0xC0 selects RAM bank
    // 3, so the 9 goes to 3 * 0x2000 + 1.
    rig.store({{0x5102, 7}, {0x8000, 0xC0}, {0x6001, 9}, {0x8000, 0}});
    EXPECT_EQ(rig.read(0x5000, 0xFF), 0xFC);
    EXPECT_EQ(rig.read(0x5F06), 7);
    EXPECT_EQ(rig.read(0x6001), 0);
    EXPECT_EQ(rig->battery_ram().value().at(0x6001), 9);
}

} // namespace
} // namespace trevane::test
