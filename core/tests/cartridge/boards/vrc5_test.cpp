/*
 * Tests mapper 547: its ROM and RAM banks, its cycle counter, its conversion of character codes
 * into tiles, and its per-tile choice of background patterns. That last feature depends on the
 * order of PPU fetches, so the test repeats the sequence of nametable, attribute and pattern
 * reads. The noisy image lets a byte fetched from CHR ROM be compared with its exact offset.
 */
#include <gtest/gtest.h>

#include "support/storm.hpp"

namespace trevane::test {
namespace {

TEST(QTa, BanksRomAndRam) {
    // Bit 6 chooses the game's ROM, which follows sixteen adapter banks: 0x45 gives 16 + 5 = 21,
    // while 0x35 stays in the adapter as bank 5.
    const std::vector<Write> writes = {{0xD200, 0x45}, {0xD3FF, 0x35}, {0xD400, 2}};
    expect_banks({{"adapter and game", {.mapper = 547}, writes, {21, 5, 2, 31}, {}, "0101"}});

    Rig rig({.mapper = 547, .battery = true});
    // Bit 3 adds 0x2000 to the RAM offset and bit 0 adds 0x1000. The last write points $7000 at
    // the page already seen at $6000.
    rig.store({{0xD000, 0x09}, {0xD100, 0x01}, {0x6005, 0xAA}, {0x7006, 0xBB}, {0xD100, 0x09}});
    EXPECT_EQ(rig.read(0x7005), 0xAA);
    EXPECT_EQ(rig->battery_ram()->at(0x3005), 0xAA);
    EXPECT_EQ(rig->battery_ram()->at(0x1006), 0xBB);
}

TEST(QTa, InterruptsWhenTheCounterOverflows) {
    Rig rig({.mapper = 547});
    for (const bool repeats : {false, true}) {
        rig.store({{0xD600, 0xF0}, {0xD700, 0xFF}, {0xD900, u8(2 | repeats)}});
        // The cycle of the write itself is the first that counts.
        EXPECT_EQ(rig.cycles_to_irq(), 15);
        rig.write(0xD800, 0);
        EXPECT_EQ(rig.cycles_to_irq(), repeats ? 15 : -1);
    }
}

TEST(QTa, TurnsJisCodesIntoTiles) {
    struct Case {
        u8 row, column, attribute, nametable, qtram;
    };
    // The attribute is spread over both results: for 7, the low two bits turn 0x80 into 0x83 and
    // the third turns 0x43 into 0xC3.
    for (const Case& c : {Case{0x21, 0x21, 0, 0x00, 0x40},
                          {0x30, 0x21, 0, 0x80, 0x43},
                          {0x30, 0x21, 7, 0x83, 0xC3},
                          {0x20, 0x20, 0, 0xFC, 0x6F}}) {
        Rig rig({.mapper = 547});
        rig.store({{0xDD00, c.row}, {0xDC00, c.column}, {0xDB00, c.attribute}});
        EXPECT_EQ(rig.read(0xDC00), c.nametable);
        EXPECT_EQ(rig.read(0xDD00), c.qtram);
    }
}

TEST(QTa, TheShadowByteChoosesEachBackgroundTilesPatterns) {
    const cartridge::RomImage image = noisy_image({.mapper = 547});
    Rig rig(image);
    rig.ppu_write(0x0032, 0x11);
    rig.ppu_write(0x1032, 0x22);
    // While this bit is set, nametable writes go to the shadow bytes. In them bit 6 selects CHR
    // ROM and the low bits a 4 KiB bank.
    rig.write(0xDA00, 1);
    rig.ppu_write(0x2400, 0xC1);
    rig.ppu_write(0x2401, 0x01);
    EXPECT_EQ(rig.ppu_read(0x2C00), 0xC1);
    rig.write(0xDA00, 0);

    const auto fetch = [&rig](u16 tile, u16 pattern) {
        EXPECT_EQ(rig.ppu_read(tile), std::nullopt);
        rig.ppu_read(0x27C0);
        return rig.ppu_read(pattern);
    };
    EXPECT_EQ(fetch(0x2400, 0x0032), image.chr[0x815]);
    // Tiles from ROM have one stored plane, so the second, where A3 is high, reads as 0xFF.
    EXPECT_EQ(fetch(0x2400, 0x003A), 0xFF);
    EXPECT_EQ(fetch(0x2401, 0x0032), 0x22);
    // This tile's shadow byte was left at 0, which selects RAM bank 0 whatever A12 says.
    EXPECT_EQ(fetch(0x2402, 0x1032), 0x11);

    // A sprite's patterns follow a nametable fetch, with no attribute between.
    rig.ppu_read(0x2400);
    EXPECT_EQ(rig.ppu_read(0x0032), 0x11);
    rig.write(0xD500, 1);
    EXPECT_EQ(rig.ppu_read(0x0032), 0x22);
}

} // namespace
} // namespace trevane::test
