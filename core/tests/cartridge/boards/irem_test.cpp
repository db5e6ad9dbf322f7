/*
 * Checks the PRG layouts, mirroring and CHR sources of these boards in one table, then two things
 * that need a sequence: a timer that fires once per load, and cartridge RAM that fills the space
 * between CHR ROM and the console's nametables.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// clang-format off
TEST(Irem, Banks) {
    // For LROG017 the low digit of 0x21 selects 32 KiB bank 1 and the high one 2 KiB CHR bank 2,
    // hence 4 and 5. At $8400 the ROM holds 1, so 0x33 arrives as 1 and CHR bank 0 stays.
    expect_banks({
        {"G101 swapped", {.mapper = 32}, {{0x9000, 2}, {0x8000, 0x23}, {0xA000, 4}, {0xBFF9, 7}},
         {-1, 30, 4, 3, 31}, {0, 7, 0}, "0101"},
        {"G101 without its mode register", {.mapper = 32, .submapper = 1}, {{0x9000, 2}, {0x8000, 3}},
         {3, 0, 30, 31}, {}, "1111"},
        {"H3001 at power-on", {.mapper = 65}, {{0x8001, 3}, {0xA001, 3}, {0x9001, 0}}, {0, 1, 30, 31}, {}, "0101"},
        {"H3001 swapped", {.mapper = 65}, {{0x8000, 3}, {0xA008, 4}, {0x9000, 0x80}, {0xB002, 9}, {0x9001, 0xC0}},
         {30, 4, 3, 31}, {0, 0, 9, 0}, "0000"},
        {"LROG017", {.mapper = 77}, {{0x8000, 0x21}}, {4, 5, 6, 7}, {4, 5}, "--01"},
        {"LROG017 loses to the ROM", {.mapper = 77}, {{0x8400 + STAMP, 0x33}}, {4, 5, 6, 7}, {0, 1}},
        {"LROG017 without CHR ROM", {.mapper = 77, .chr = 0}, {{0x8000, 0x21}}, {}, {-1, -1}},
        {"TAM-S1", {.mapper = 97}, {{0xBFFF, 0x85}, {0xC000, 1}}, {30, 31, 10, 11}, chr_8k(0), "0101"},
    });
}
// clang-format on

TEST(H3001, InterruptsOnceWhenTheCounterRunsOut) {
    Rig rig({.mapper = 65});
    rig.store({{0x9005, 0x01}, {0x9006, 0x02}, {0x9004, 0}, {0x9003, 0x80}});
    // The cycle of the write itself is the first that counts.
    EXPECT_EQ(rig.cycles_to_irq(), 0x102 - 1);
    // Enabling again clears the interrupt but does not refill the counter, so nothing follows
    // until $9004 loads it from $9005 and $9006.
    rig.write(0x9003, 0x80);
    EXPECT_EQ(rig.cycles_to_irq(), -1);
    rig.write(0x9004, 0);
    EXPECT_EQ(rig.cycles_to_irq(), 0x102 - 1);
}

TEST(Lrog017, RamRunsFromThePatternsIntoTheNametables) {
    Rig rig({.mapper = 77});
    const std::vector<u16> ram = {0x0800, 0x1800, 0x2000, 0x27FF};
    // The high address bytes all differ, so two places sharing one RAM cell would be noticed on
    // reading back.
    for (const u16 address : ram) rig.ppu_write(address, address >> 8);
    rig.ppu_write(0x0000, 1);
    for (const u16 address : ram) EXPECT_EQ(rig.ppu_read(address), address >> 8);
    EXPECT_EQ(rig.ppu_read(0x0000), 0xFF);
}

} // namespace
} // namespace trevane::test
