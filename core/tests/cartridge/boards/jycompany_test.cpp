/*
 * Checks a large board with many bank modes, a multiplier and an interrupt counter that can be fed
 * from four sources, and a second, simpler board with its own two timers. The tables set the bank
 * registers and then the mode that interprets them. The other tests use PPU reads and CPU writes
 * as events, since these can switch banks or advance the counter.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// 2 MiB of each kind go past a single 512 KiB block, so that the outer bank bits in $D003 have an
// effect.
constexpr Cart JY = {.mapper = 209, .prg = 2 * MiB, .chr = 2 * MiB};

// clang-format off
TEST(JyCompany, Banks) {
    // The "reversed" mode flips the order of seven bits: 0x06 becomes 0x30 = 48, and 0x40 becomes
    // 1. In the 16 KiB mode $6000 shows the second half of the bank in $8003, 5 * 2 + 1 = 11. For
    // CHR in 256 KiB blocks, 0x09 selects block 3 and 0x21 wraps to 1, so 3 * 32 + 1 = 97.
    expect_banks({
        {"power-on", JY, {}, {60, 61, 62, 63}, chr_8k(0), "0101"},
        {"32 KiB, fixed, ROM at $6000", JY, {{0x8003, 2}, {0xD000, 0x80}}, {11, 60, 61, 62, 63}},
        {"32 KiB, switched", JY, {{0x8003, 0x12}, {0xD000, 4}}, {8, 9, 10, 11}},
        {"16 KiB", JY, {{0x8001, 3}, {0x8003, 5}, {0xD000, 0x81}}, {11, 6, 7, 62, 63}},
        {"8 KiB in an outer block", JY, {{0x8000, 1}, {0x8001, 2}, {0x8002, 0x43}, {0x8003, 4}, {0xD003, 4}, {0xD000, 0x86}},
         {132, 129, 130, 131, 132}},
        {"reversed", JY, {{0x8000, 0x40}, {0x8001, 0x81}, {0x8002, 0x06}, {0xD000, 3}}, {1, 0, 48, 63}},
        {"A11 deselects", JY, {{0xD800, 2}}, {60, 61, 62, 63}},
        {"256 KiB CHR blocks", JY, {{0x9000, 0x21}, {0xD003, 0x09}}, {}, chr_8k(97)},
        {"512 KiB CHR blocks", JY, {{0x9000, 0x21}, {0xD003, 0x31}}, {}, chr_8k(161)},
        {"2 KiB CHR", JY, {{0x9001, 9}, {0x9002, 2}, {0x9006, 3}, {0xD000, 0x10}}, {}, {0, 1, 4, 5, 0, 1, 6, 7}},
        {"1 KiB CHR", JY, {{0x9005, 9}, {0xA005, 1}, {0xD003, 0x20}, {0xD000, 0x18}}, {}, {0, 0, 0, 0, 0, 265, 0, 0}},
        {"page registers", JY, {{0xB000, 1}, {0xB003, 1}, {0xD001, 8}}, {}, {}, "1001"},
        {"some from ROM", JY, {{0xB000, 0x81}, {0xB002, 0x80}, {0xD002, 0x80}, {0xD000, 0x20}}, {}, {}, "1-0-"},
        {"strapped off", {.mapper = 90}, {{0xD000, 0x60}, {0xD001, 9}}, {}, {}, "0011"},
        {"91", {.mapper = 91, .prg = 512 * KiB, .chr = 1 * MiB}, {{0x7000, 0x11}, {0x7005, 2}, {0x6002, 3}, {0x8005, 0}},
         {33, 34, 46, 47}, {512, 513, 512, 513, 518, 519, 512, 513}},
        {"91.1", {.mapper = 91, .submapper = 1}, {{0x8007, 0}, {0x600D, 0}}, {0, 0, 14, 15}, {}, "0101"},
    });
}
// clang-format on

TEST(JyCompany, RomNametablesIgnoreTheOuterBank) {
    Rig rig(JY);
    rig.store({{0xB001, 0x23}, {0xB005, 0x01}, {0xD003, 0x18}, {0xD000, 0x60}});
    EXPECT_EQ(rig.chr_bank(0x2400), 0x123);
}

TEST(JyCompany, TilesSwitchTheirOwnPatternTable) {
    Rig rig(JY);
    rig.store({{0x9000, 1}, {0x9002, 2}, {0x9004, 3}, {0x9006, 4}, {0xD003, 0x80}, {0xD000, 0x08}});
    // Tile $FE picks the register at $9006 and tile $FD the one at $9004, but just for the table
    // they are fetched from; $0000 keeps its bank.
    rig.ppu_read(0x1FEF);
    EXPECT_EQ(rig.chr_bank(0x0000), 4);
    EXPECT_EQ(rig.chr_bank(0x1000), 16);
    rig.ppu_read(0x1FD8);
    EXPECT_EQ(rig.chr_bank(0x1000), 12);
}

TEST(JyCompany, Calculates) {
    Rig rig(JY);
    rig.store({{0x5800, 200}, {0x5801, 100}, {0x5803, 7}, {0x5802, 0xF0}, {0x5802, 0x21}});
    // $5804 repeats $5800, the low byte of the product.
    EXPECT_EQ(rig.read(0x5801) << 8 | rig.read(0x5804), 20000);
    // The sum keeps eight bits: 0xF0 + 0x21 = 0x111.
    EXPECT_EQ(rig.read(0x5802), 0x11);
    EXPECT_EQ(rig.read(0x5803), 7);
    EXPECT_EQ(rig.read(0x5C00, 0xFF), 0x3F);
}

TEST(JyCompany, CountsFromEachSource) {
    const auto armed = [](u8 mode, u8 counter) {
        Rig rig(JY);
        // The counter value is XORed with $C006 as it is written, so it is sent already flipped.
        // Enabling comes last because M2 starts counting there.
        rig.store({{0xC001, mode}, {0xC006, 0x55}, {0xC005, u8(counter ^ 0x55)}, {0xC000, 1}});
        return rig;
    };
    // The cycle of the enabling write is the first that M2 counts.
    EXPECT_EQ(armed(0x40, 0xFE).cycles_to_irq(), 511);
    // Counting down in steps of eight cycles, the divider borrows at once: one cycle to reach 1,
    // eight to 0 and eight more to pass it make 17, the write included.
    EXPECT_EQ(armed(0x84, 2).cycles_to_irq(), 16);
    // With both direction bits set the counter stands still.
    EXPECT_EQ(armed(0xC4, 2).cycles_to_irq(), -1);
    EXPECT_EQ(armed(0x45, 0xFE).lines_to_irq(), 16);

    // From 0xFF a single step upwards is enough, and the divider needs eight events for it; the
    // enabling write is not one of them.
    Rig fetches = armed(0x46, 0xFF), writes = armed(0x47, 0xFF);
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(fetches->irq() || writes->irq());
        fetches.ppu_read(0);
        writes.store({{0x0200, 0}});
    }
    EXPECT_TRUE(fetches->irq() && writes->irq());
    writes.write(0xC000, 0);
    EXPECT_FALSE(writes->irq());
}

TEST(Jy830623c, Interrupts) {
    Rig lines({.mapper = 91});
    lines.write(0x7003, 0);
    EXPECT_EQ(lines.lines_to_irq(), 64);
    lines.write(0x7002, 0);
    EXPECT_EQ(lines.lines_to_irq(), -1);

    Rig cycles({.mapper = 91, .submapper = 1});
    cycles.store({{0x6006, 4}, {0x6007, 1}, {0x7007, 0}});
    // The start value is 0x104 = 260. The result agrees with a fall of 5 every fourth cycle: 52
    // steps reach 0 and the 53rd passes it.
    EXPECT_EQ(cycles.cycles_to_irq(), 53 * 4 - 1);
}

} // namespace
} // namespace trevane::test
