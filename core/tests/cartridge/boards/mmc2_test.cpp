/*
 * Tests the MMC2 and MMC4 boards, mappers 9 and 10, whose CHR banks change when the PPU fetches
 * certain tiles.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// Gives every latch state its own 4 KiB bank: 1 or 2 in the lower half, 3 or 4 in the upper, as
// 0x24 keeps five bits.
const std::vector<Write> SETUP = {{0xA000, 0x15}, {0xB000, 1}, {0xC000, 2}, {0xD000, 3}, {0xEFFF, 0x24}};

TEST(Mmc2, Banks) {
    const std::vector<int> fe_banks = {8, 9, 10, 11, 16, 17, 18, 19};
    expect_banks({
        {"8 KiB", {.mapper = 9}, SETUP, {5, 29, 30, 31}, fe_banks},
        {"16 KiB", {.mapper = 10, .prg = 512 * KiB}, SETUP, {10, 11, 62, 63}, fe_banks},
        {"mirroring", {.mapper = 9}, {{0xF000, 0}, {0x9FFF, 1}}, {0, 29, 30, 31}, {}, "0101"},
    });
}

TEST(Mmc2, TilesTripTheLatches) {
    const struct {
        u16 mapper, address;
        int low, high;
    } cases[] = {
        {9, 0x0FD8, 4, 16},  {9, 0x0FD9, 8, 16},  {9, 0x1FDF, 8, 12},
        {10, 0x0FDF, 4, 16}, {10, 0x0FD7, 8, 16}, {10, 0x2FD8, 8, 16},
    };
    // Mapper 9 reacts to 0x0FD8 alone in the lower half, mapper 10 to the whole tile row up to
    // 0x0FDF.
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Rig rig({.mapper = c.mapper});
        rig.store(SETUP);
        rig->ppu_read(c.address, 0);
        EXPECT_EQ(rig.chr_bank(0x0000), c.low);
        EXPECT_EQ(rig.chr_bank(0x1000), c.high);
    }
}

TEST(Mmc2, TheTrippingFetchStillComesFromTheOldBank) {
    cartridge::RomImage image = make_image({.mapper = 9});
    image.chr.write(1 * 4 * KiB + 0xFE8, 0xFD);
    image.chr.write(2 * 4 * KiB + 0xFE8, 0xFE);
    Rig rig(image);
    rig.store(SETUP);
    rig.ppu_read(0x0FD8);
    // This fetch flips the latch only after its own byte was read, so the next one sees bank 2.
    EXPECT_EQ(rig.ppu_read(0x0FE8), 0xFD);
    EXPECT_EQ(rig.ppu_read(0x0FE8), 0xFE);
}

} // namespace
} // namespace trevane::test
