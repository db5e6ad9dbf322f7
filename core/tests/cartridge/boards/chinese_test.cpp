/*
 * Drives a range of cartridge boards through their mapper registers and checks what the CPU and
 * the PPU then see. The bank tables give each case a cart, its writes in order, and the expected 8
 * KiB PRG banks, 1 KiB CHR banks and nametable pages. The separate tests build a Rig and follow
 * state that a table cannot show, such as interrupts, saves and banks chosen by PPU fetches. The
 * save tests hand the battery memory of one Rig to a second one.
 */
#include <gtest/gtest.h>
#include <set>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// clang-format off
TEST(Chinese, Banks) {
    // Five PRG entries start with the bank at $6000, where -1 means no ROM; four start at $8000.
    // An empty list leaves that part unchecked. The same value can land differently: 0x25 gives
    // mapper 241 bank 0x25 * 4 = 148, but mapper 177 takes bank 5 * 4 = 20 from its low five bits
    // and the mirroring from bit 5. In "nine bits", 0x23 at $C009 and 1 at $C00D join to 0x123.
    expect_banks({
        {"data", {.mapper = 27}, {{0x8000, 1}}, {0, 1, 2, 3}, {4, 5, 6, 7, 4, 5, 6, 7}, "1111"},
        {"address", {.mapper = 27}, {{0x8001, 0}, {0x8002, 1}}, {}, {0, 1, 2, 3, 0, 1, 2, 3}, "0000"},
        {"latch", {.mapper = 107}, {{0x8000, 5}}, {8, 9, 10, 11}, chr_8k(5)},
        {"registers", {.mapper = 190}, {{0xC000, 3}, {0xA001, 5}, {0xE000, 1}}, {22, 23, 0, 1}, {0, 0, 10, 11}},
        {"registers", {.mapper = 193}, {{0x600B, 0x13}, {0x6000, 7}, {0x6001, 9}, {0x6002, 13}, {0x6004, 0}},
         {-1, 3, 29, 30, 31}, {4, 5, 6, 7, 8, 9, 12, 13}, "0101"},
        {"latch", {.mapper = 240}, {{0x4800, 0x23}, {0x4200, 0}}, {8, 9, 10, 11}, chr_8k(3)},
        {"tables", {.mapper = 244}, {{0x80A4, 0}, {0x80AA, 0}, {0x80E5, 0}}, {12, 13, 14, 15}, chr_8k(5)},
        {"ports", {.mapper = 112}, {{0x8000, 1}, {0xA000, 4}, {0x8000, 3}, {0xA000, 7}, {0x8000, 5}, {0xA000, 9}, {0xE000, 1}},
         {0, 4, 30, 31}, {0, 0, 6, 7, 0, 9}, "0011"},
        {"nine bits", {.mapper = 156, .chr = 512 * KiB}, {{0xC00D, 1}, {0xC009, 0x23}, {0xC010, 2}, {0xC014, 3}},
         {4, 5, 30, 31}, {0, 0, 0, 0, 0, 0x123}, "0000"},
        {"own ROM", {.mapper = 515, .prg = 1536 * KiB}, {{0x8010, 0x81}, {0x8001, 0}}, {66, 67, 190, 191}},
        {"song ROM", {.mapper = 515, .prg = 1536 * KiB}, {{0x8000, 1}}, {2, 3, 190, 191}},
        {"mirroring bit", {.mapper = 177, .prg = 2 * MiB, .mirroring = 'V'}, {{0x8000, 0x25}}, {20, 21, 22, 23}, chr_8k(0), "0011"},
        {"bank bit", {.mapper = 241, .prg = 2 * MiB, .mirroring = 'V'}, {{0x8000, 0x25}}, {148, 149, 150, 151}, {}, "0101"},
        {"16 KiB", {.mapper = 518}, {{0x5000, 3}}, {6, 7, 0, 1}, {}, "0101"},
        {"32 KiB", {.mapper = 518}, {{0x5000, 3}, {0x5200, 5}}, {12, 13, 14, 15}, {}, "0011"},
        {"32 KiB", {.mapper = 178}, {{0x4801, 3}, {0x4802, 1}}, {20, 21, 22, 23}, {}, "0101"},
        {"UNROM", {.mapper = 178}, {{0x4800, 3}, {0x4801, 2}}, {4, 5, 14, 15}, {}, "0011"},
        {"odd UNROM", {.mapper = 551}, {{0x4800, 6}, {0x4801, 4}, {0x4802, 1}, {0x4803, 2}}, {24, 25, 28, 29}, chr_8k(2), "0011"},
        {"registers", {.mapper = 246, .prg = 512 * KiB}, {{0x6001, 5}, {0x6005, 3}}, {-1, 0, 5, 0, 63}, {0, 0, 6, 7}},
        {"wiring 1", {.mapper = 108, .chr = 0}, {{0xF000, 2}, {0xE000, 3}}, {2, 28, 29, 30, 31}},
        {"wiring 2", {.mapper = 108}, {{0xE000, 3}, {0x8000, 4}}, {3, 28, 29, 30, 31}, chr_8k(3)},
        {"wiring 3", {.mapper = 108, .chr = 0, .mirroring = 'V'}, {{0x8000, 4}}, {4, 28, 29, 30, 31}},
        {"wiring 4", {.mapper = 108, .chr = 16 * KiB}, {{0x8000, 1}}, {31, 28, 29, 30, 31}, chr_8k(1)},
        {"registers", {.mapper = 117}, {{0x8002, 5}, {0x8003, 6}, {0xA001, 7}}, {0, 0, 5, 31}, {0, 7}},
        {"page registers", {.mapper = 417}, {{0x8001, 5}, {0x8003, 6}, {0x8020, 7}, {0x8050, 1}}, {0, 5, 0, 31}, {0, 0, 0, 0, 7}, "1011"},
        {"pages from CHR", {.mapper = 417, .submapper = 1}, {{0x8011, 0x80}, {0x8050, 1}}, {}, {0, 128}, "0111"},
        {"registers", {.mapper = 330}, {{0xF000, 5}, {0xF800, 6}, {0xE400, 7}, {0xA800, 8}, {0x8C00, 9}, {0xD000, 0}},
         {0, 0, 5, 31}, {0, 0, 0, 0, 0, 8}, "0001"},
    });
}

// The MMC1 takes a bank number one bit at a time, lowest first, over five writes. In the reset
// case the lone 1 sent before leaving is dropped, and 0, 1, 0, 0, 0 make 2, so $8000 shows 2 * 2 =
// 4; going from 2 to 3 at $4100 drops nothing. With submapper 1 the early 1 survives, and 1, 0, 1,
// 0, 0 make 5, hence bank 10.
TEST(Huang116, Banks) {
    // For huang, bit 2 of $4100 adds 256 to the CHR banks, as in 256 + 0xF0 = 496. For sl1632,
    // bits 3, 5 and 7 of $A131 do so for $0000-$0FFF, $1000-$17FF and $1800-$1FFF; of these, 0x8A
    // sets bits 3 and 7.
    const Cart huang = {.mapper = 116, .chr = 512 * KiB}, sl1632 = {.mapper = 14, .chr = 512 * KiB};
    expect_banks({
        {"VRC2 with CHR A18", huang, {{0x4100, 4}, {0x8000, 3}, {0xB000, 0}}, {3, 0, 30, 31}, {496, 511}},
        {"the MMC3 keeps its banks", huang, {{0x8000, 6}, {0x8001, 9}, {0x4100, 0}, {0x8000, 3}, {0x5F00, 1}}, {9, 0, 30, 31}},
        {"entering the MMC1 resets it", huang, {{0x4100, 2}, {0xE000, 1}, {0x4100, 0}, {0x4100, 2},
         {0xE000, 0}, {0xE000, 1}, {0x4100, 3}, {0xE000, 0}, {0xE000, 0}, {0xE000, 0}}, {4, 5, 30, 31}},
        {"but not here", {.mapper = 116, .submapper = 1}, {{0x4100, 2}, {0xE000, 1}, {0x4100, 0}, {0x4100, 2},
         {0xE000, 0}, {0xE000, 1}, {0xE000, 0}, {0xE000, 0}}, {10, 11, 30, 31}},
        {"three A18 bits", sl1632, {{0xA131, 0x8A}}, {}, {256, 257, 256, 257, 0, 0, 256, 256}},
    });
}
// clang-format on

TEST(Huang116, ASaveSurvivesAReloadUnderEveryChip) {
    const Cart cart = {.mapper = 116, .prg_ram = 0, .prg_nvram = 8 * KiB};
    Rig today(cart), tomorrow(cart);
    // Each chip stores one byte, and 10, 11 and 12 must end up side by side in a single RAM that
    // all three share.
    for (u8 chip = 0; chip < 3; ++chip) today.store({{0x4100, chip}, {u16(0x6000 + chip), u8(10 + chip)}});
    today.store({{0x4100, 1}, {0xA001, 0xC0}, {0x6000, 99}}); // write-protected

    ASSERT_TRUE(tomorrow->restore_battery(today->battery_ram().value()));
    for (u8 chip = 0; chip < 3; ++chip) {
        tomorrow.write(0x4100, chip);
        for (u16 i = 0; i < 3; ++i) EXPECT_EQ(tomorrow.read(0x6000 + i), 10 + i);
    }
}

TEST(Huang116, TheMmc3CountsOnlyWhileSelected) {
    Rig rig({.mapper = 116});
    // The MMC3 is the chip in view at power-on, so its latch and enable can be written before
    // $4100 is touched.
    rig.store({{0xC000, 4}, {0xE001, 0}, {0x4100, 0}});
    EXPECT_EQ(rig.lines_to_irq(), -1);
    rig.write(0x4100, 1);
    EXPECT_EQ(rig.lines_to_irq(), 5);
    // With the other chip selected, the write at $E000 does not reach the MMC3 and so cannot
    // acknowledge its interrupt.
    rig.store({{0x4100, 0}, {0xE000, 0}});
    EXPECT_TRUE(rig->irq());
}

TEST(Chinese, PatternsFollowTheNametableFetch) {
    Rig quarters({.mapper = 177, .submapper = 1});
    // The fetch alone moves both pattern tables: 8 and 12 are the two halves of the second 8 KiB.
    quarters.ppu_read(0x2E00);
    EXPECT_EQ(quarters.chr_bank(0x0000), 8);
    EXPECT_EQ(quarters.chr_bank(0x1000), 12);

    Rig pages({.mapper = 518});
    // This marks the second 4 KiB of CHR RAM. After a fetch at $2400 it shows through $0005, and a
    // fetch at $2800 brings the first 4 KiB back.
    pages.ppu_write(0x1005, 0x5A);
    pages.write(0x5200, 2);
    pages.ppu_read(0x2400);
    EXPECT_EQ(pages.ppu_read(0x0005), 0x5A);
    pages.ppu_read(0x2800);
    EXPECT_EQ(pages.ppu_read(0x0005), 0);
}

TEST(Chinese, BankedRam) {
    for (const auto& [mapper, select] : {std::pair<u16, Write>{177, {0x8000, 0x80}}, {178, {0x4803, 2}}}) {
        Rig rig({.mapper = mapper, .prg_ram = 0, .prg_nvram = 32 * KiB});
        rig.store({select, {0x6001, 9}});
        // Both selections mean RAM bank 2, so a byte at $6001 lands at 2 * 0x2000 + 1 = 0x4001.
        EXPECT_EQ(rig->battery_ram().value().at(0x4001), 9) << mapper;
    }
}

TEST(Rt01, WeakBitsTakeEveryValue) {
    Rig rig({.mapper = 328});
    std::set<u8> seen;
    // Bits 0, 2 and 3 vary while the others stay at 0xF2, which makes eight values; 200 reads give
    // each one ample chance to turn up.
    for (int i = 0; i < 200; ++i) seen.insert(rig.read(0xFE80));
    EXPECT_EQ(seen, (std::set<u8>{0xF2, 0xF3, 0xF6, 0xF7, 0xFA, 0xFB, 0xFE, 0xFF}));
}

TEST(Education178, PadsHideTheRom) {
    for (const u8 submapper : {0, 3}) {
        Rig rig({.mapper = 178, .submapper = submapper});
        rig.write(0x6000, 1);
        EXPECT_EQ(rig.read(0x8000), submapper == 3 ? 0 : 0xFF);
    }
}

TEST(Fengshenbang246, VectorsAndSave) {
    cartridge::RomImage image = make_image({.mapper = 246, .battery = true});
    // Register $6003 is set to 2, yet the vector at $FFFC must come from bank 0x12, because bit 4
    // of the bank is forced on there.
    image.prg.write(0x12 * 8 * KiB + 0x1FFC, 0x42);
    Rig today(image), tomorrow(image);
    today.store({{0x6003, 2}, {0x6FFF, 7}});
    EXPECT_EQ(today.read(0xFFFC), 0x42);
    ASSERT_TRUE(tomorrow->restore_battery(today->battery_ram().value()));
    EXPECT_EQ(tomorrow.read(0x6FFF), 7);
}

TEST(FutureMedia117, CountsFilteredRisesOnce) {
    Rig rig({.mapper = 117});
    rig.store({{0xE000, 1}, {0xC001, 3}});
    for (int i = 0; i < 4; ++i) { // only the first of these rises counts
        rig.ppu_read(0x0000);
        // Two cycles low are too short for the filter on A12, so the later rises are ignored and
        // the count goes from 3 to 2.
        rig.idle(2);
        rig.ppu_read(0x1000);
    }
    EXPECT_EQ(rig.lines_to_irq(), 2);
    rig.write(0xC002, 0);
    EXPECT_EQ(rig.lines_to_irq(), -1);
}

TEST(Chinese, CycleCounters) {
    for (const u8 submapper : {0, 1}) {
        Rig rig({.mapper = 417, .submapper = submapper});
        rig.store({{0x8030, 0}});
        // The cycle of the write counts too, so the periods are 1024 and 4096.
        EXPECT_EQ(rig.cycles_to_irq(), submapper == 1 ? 4095 : 1023);
        rig.write(0x8040, 0);
        EXPECT_EQ(rig.cycles_to_irq(), -1);
    }

    Rig rig({.mapper = 330});
    // The count is 15 bits wide and runs upwards, with bit 7 of the high byte as its enable. From
    // 0x7EF0 it takes 0x110 cycles to pass 0x7FFF, less the one of the write.
    rig.store({{0x8400, 0xF0}, {0xA400, 0xFE}});
    EXPECT_EQ(rig.cycles_to_irq(), 0x10F);
    rig.write(0xA400, 0x7F);
    EXPECT_EQ(rig.cycles_to_irq(), -1);
}

} // namespace
} // namespace trevane::test
