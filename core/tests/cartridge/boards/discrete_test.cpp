/*
 * Checks boards built around simple latches: what a written value selects, what is in view at
 * power-on, and where ROM, RAM and registers overlap. Cases with a bus conflict write to an
 * address whose ROM byte is known, since the latch then receives the AND of both values. The last
 * tests treat the PRG ROM as flash that can be programmed through its command sequence and saved
 * like battery RAM.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

/// With the first bank in view, the ROM holds 3 here.
constexpr u16 HOLDS_3 = 0x8C00 | STAMP;

// With a conflict 0x0D becomes 0x0D & 3 = 1, so banks 2 and 3 appear; without one it stays 13 and
// gives 26 and 27. For mapper 470, outer bank 2 and the low three bits of 0x0D make 2 * 8 + 5 =
// 21, hence 84. Mapper 87 swaps its two lines, so 0xFD, ending in binary 01, selects bank 2.
TEST(Discrete, Banks) {
    expect_banks({
        {"16 KiB appear twice", {.prg = 16 * KiB, .mirroring = 'V'}, {}, {0, 1, 0, 1}, chr_8k(0), "0101"},
        {"no bus conflict", {.mapper = 2}, {{HOLDS_3, 0x0D}}, {26, 27, 30, 31}, chr_8k(0)},
        {"bus conflict", {.mapper = 2, .submapper = 2}, {{HOLDS_3, 0x0D}}, {2, 3, 30, 31}},
        {"the last whole 16 KiB are fixed", {.mapper = 517, .prg = 40 * KiB}, {}, {0, 1, 2, 3}},
        {"no bus conflict", {.mapper = 3}, {{HOLDS_3, 0x16}}, {0, 1, 2, 3}, chr_8k(22)},
        {"bus conflict", {.mapper = 3, .submapper = 2}, {{HOLDS_3, 0x16}}, {}, chr_8k(2)},
        {"power-on", {.mapper = 7}, {{0x5000, 1}}, {0, 1, 2, 3}, chr_8k(0), "0000"},
        {"four bank bits", {.mapper = 7, .prg = 1 * MiB}, {{0x8000, 0x1D}}, {52, 53, 54, 55}, {}, "1111"},
        {"outer bank", {.mapper = 470, .prg = 1 * MiB}, {{0x8000, 0x0D}, {0x5000, 2}}, {84, 85, 86, 87}},
        {"little CHR is BNROM", {.mapper = 34, .chr = 8 * KiB}, {{HOLDS_3, 6}, {0x7FFD, 1}}, {8, 9, 10, 11}},
        {"BNROM by submapper", {.mapper = 34, .submapper = 2}, {{0x8000, 5}}, {20, 21, 22, 23}},
        {"NINA-001",
         {.mapper = 34},
         {{0x7FFD, 1}, {0x7FFE, 3}, {0x7FFF, 9}, {0x8000, 5}},
         {4, 5, 6, 7},
         {12, 13, 14, 15, 36, 37, 38, 39}},
        {"both banks", {.mapper = 66}, {{0x8000, 0xED}}, {8, 9, 10, 11}, chr_8k(1)},
        {"bus conflict", {.mapper = 66}, {{HOLDS_3, 0x32}}, {0, 1, 2, 3}, chr_8k(2)},
        {"crossed lines", {.mapper = 87}, {{0x6000, 0xFD}, {0x8000, 3}}, {}, chr_8k(2)},
        {"shifted latch", {.mapper = 94}, {{0x8000, 0xF7}}, {10, 11, 30, 31}},
        {"power-on", {.mapper = 180}, {}, {0, 1, 0, 1}},
        {"upper half switched", {.mapper = 180}, {{0x8000, 0x0D}}, {0, 1, 10, 11}},
        {"bus conflict without a battery", {.mapper = 30}, {{HOLDS_3, 0x66}}, {4, 5, 30, 31}, chr_8k(0), "0011"},
        {"the latch is above the flash",
         {.mapper = 30, .battery = true},
         {{0xC000, 0x45}, {0x8000, 1}},
         {10, 11, 30, 31},
         chr_8k(2)},
        {"one screen", {.mapper = 30, .mirroring = '4'}, {{0xC000, 0x80}}, {}, {}, "1111"},
        {"switched mirroring", {.mapper = 30, .submapper = 3, .mirroring = 'V'}, {}, {}, {}, "0011"},
        {"switched mirroring", {.mapper = 30, .submapper = 3, .mirroring = '4'}, {{0xC000, 0x80}}, {}, {}, "0101"},
    });
}

TEST(Discrete, ResetReturnsTheAxRomMulticartToItsFirstGame) {
    Rig rig({.mapper = 470, .prg = 1 * MiB});
    rig.store({{0x5000, 2}, {0x8000, 0x15}});
    // Reset clears the outer bank but not the latch: 0x15 still selects bank 5 * 4 = 20 and the
    // upper page.
    rig.reset();
    EXPECT_EQ(rig.prg_bank(0x8000), 20);
    EXPECT_EQ(rig.nametables(), "1111");
}

TEST(Discrete, CpRomSwitchesRamInTheSecondPatternTable) {
    Rig rig({.mapper = 13});
    rig.ppu_write(0x0005, 0xA0);
    // No bank has been chosen yet, and the byte later turns up in bank 1, which is therefore what
    // $1000 shows at power-on. Bank 5 wraps to 1.
    rig.ppu_write(0x1005, 0xA1);
    for (const auto& [bank, expected] : {std::pair{0, 0xA0}, {3, 0x00}, {5, 0xA1}}) {
        rig.write(0x8000, bank);
        EXPECT_EQ(rig.ppu_read(0x1005), expected);
    }
}

TEST(Discrete, RegistersBelowTheRomShareOrTakeTheRam) {
    // Mapper 34 passes the write on to the RAM as well, so the value reads back; the other two
    // keep it from the RAM.
    for (const auto& [mapper, address, stored] :
         {std::tuple<u16, u16, u8>{34, 0x7FFD, 1}, {87, 0x6000, 0}, {170, 0x6502, 0}}) {
        Rig rig({.mapper = mapper});
        rig.write(address, 1);
        EXPECT_EQ(rig.read(address), stored) << mapper;
    }
}

TEST(Discrete, CopyProtection) {
    Rig cnrom({.mapper = 185, .submapper = 6});
    cnrom.write(0x8000, 0x21);
    // With the CHR ROM shut off the PPU reads the low address byte with bit 0 pulled high, 0xBC |
    // 1. The value 0x22 opens the ROM, whose blank bytes are 0xFF.
    EXPECT_EQ(cnrom.ppu_read(0x0ABC), 0xBD);
    cnrom.write(0x8000, 0x22);
    EXPECT_EQ(cnrom.ppu_read(0x0ABC), 0xFF);

    Rig fujiya({.mapper = 170});
    fujiya.write(0x7000, 0x40);
    // Just bit 7 is driven, from bit 6 of the value last written; the rest is what was on the bus.
    EXPECT_EQ(fujiya.read(0x7777, 0x77), 0xF7);
    fujiya.write(0x6502, 0xBF);
    EXPECT_EQ(fujiya.read(0x7001, 0xF0), 0x70);
}

TEST(UnRom512, SavesInItsFlash) {
    const Cart cart{.mapper = 30, .prg = 512 * KiB, .chr = 0, .battery = true};
    Rig rig(cart);
    const auto command = [&rig](u8 value) {
        // The flash wants its commands at 0x5555 and 0x2AAA, but the CPU switches 16 KiB at a
        // time. Bank 1 at $9555 gives 0x4000 + 0x1555 and bank 0 at $AAAA gives 0x2AAA, so the
        // bank must be set before each write.
        rig.store({{0xC000, 1}, {0x9555, 0xAA}, {0xC000, 0}, {0xAAAA, 0x55}, {0xC000, 1}, {0x9555, value}});
    };
    command(0x90);
    rig.write(0xC000, 0);
    EXPECT_EQ(rig.read(0x8000), 0xBF);
    EXPECT_EQ(rig.read(0x8001), 0xB7);
    // This leaves the identification mode, so that reads return data again; 0xA0 then lets the
    // next write program one byte.
    command(0xF0);
    command(0xA0);
    rig.store({{0xC000, 20}, {0x8123, 0x5A}});

    Rig next_day(cart);
    ASSERT_TRUE(next_day->restore_battery(rig->battery_ram().value()));
    next_day.write(0xC000, 20);
    EXPECT_EQ(next_day.read(0x8123), 0x5A);

    EXPECT_FALSE(Rig({.mapper = 30, .submapper = 2, .battery = true})->battery_ram());
}

TEST(UnRom512, KeepsFourScreensInTheLastChrBank) {
    cartridge::RomImage image = make_image({.mapper = 30, .chr = 0, .mirroring = '4'});
    // The mirroring setting '4' does not say whether header bit 0 is set as well, so the header is
    // given with both bits, 0x01 and 0x08.
    image.header = cartridge::Memory(16, 0x09);
    Rig rig(image);
    rig.ppu_write(0x2400, 0x77);
    EXPECT_EQ(rig.ppu_read(0x2400), 0x77);
    EXPECT_EQ(rig.ppu_read(0x2C00), 0);
    EXPECT_EQ(rig.ppu_read(0x0400), 0);
    // This selects the fourth 8 KiB of CHR RAM, where the nametable byte from $2400 appears at the
    // same offset, 0x0400.
    rig.write(0xC000, 0x60);
    EXPECT_EQ(rig.ppu_read(0x0400), 0x77);
}

} // namespace
} // namespace trevane::test
