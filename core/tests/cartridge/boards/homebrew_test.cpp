/*
 * Checks newer boards, several of which use CHR RAM, flash or the console's own video RAM in
 * uncommon ways. After the shared bank table, each test sets up one board and watches the effect
 * of its registers through CPU and PPU reads. Some of those reads have side effects: they load a
 * register, advance a data pointer or choose the palette for the next fetch, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// A write at $5000 chooses the register that the next one at $8000 loads: 0x80 the mode, 0xFF the
// outer bank and 0x01 the inner bank.
std::vector<Write> action53(u8 mode, u8 outer, u8 inner) {
    return {{0x5000, 0x80}, {0x8000, mode}, {0x5000, 0xFF}, {0x8000, outer}, {0x5000, 0x01}, {0x8000, inner}};
}

TEST(Homebrew, Banks) {
    // In the AOROM row the game spans 256 KiB, so the outer value 13 gives just its bit 3 and the
    // inner value its low three bits: 8 + 2 = 10, and 10 * 4 = 40. In the 32 KiB row the inner
    // value has no room to act, and 5 * 4 = 20.
    const Cart multicart{.mapper = 28, .prg = 512 * KiB};
    expect_banks({
        {"power-on", multicart, {}, {60, 61, 62, 63}, chr_8k(0), "0101"},
        {"32 KiB game", multicart, action53(0x03, 5, 0x12), {20, 21, 22, 23}, {}, "0011"},
        {"AOROM game", multicart, action53(0x30, 13, 0x12), {40, 41, 42, 43}, {}, "1111"},
        {"first bank fixed", multicart, action53(0x1A, 3, 0xFC), {12, 13, 8, 9}, {}, "0101"},
        {"last bank fixed", multicart, action53(0x2D, 7, 0x02), {20, 21, 30, 31}, {}, "0000"},
        {"CHR", multicart, {{0x8000, 0x16}}, {}, chr_8k(2), "0101"},
        {"latch", {.mapper = 29}, {{0x8000, 0xF7}}, {10, 11, 30, 31}},
        {"16 KiB appear twice", {.mapper = 218, .prg = 16 * KiB}, {}, {0, 1, 0, 1}, {}, "----"},
        {"latch", {.mapper = 111, .prg = 512 * KiB}, {{0x7123, 0x2D}, {0x6000, 1}}, {52, 53, 54, 55}, {}, "----"},
        {"registers",
         {.mapper = 284},
         {{0x800B, 0x13}, {0xBFFC, 1}, {0x800E, 0x15}, {0x800A, 3}},
         {6, 7, 30, 31},
         {2, 3, 0, 0, 10, 11, 0, 0},
         "1111"},
    });
}

TEST(Homebrew, ChrRamHasFourBanks) {
    for (const Cart& cart : {Cart{.mapper = 28, .chr = 0}, Cart{.mapper = 29}}) {
        Rig rig(cart);
        for (u8 bank = 0; bank < 4; ++bank) {
            rig.write(0x8000, bank);
            // Reading 0 before each write proves that the bank does not share memory with those
            // filled before it.
            EXPECT_EQ(rig.ppu_read(0x1234), 0);
            rig.ppu_write(0x1234, 1 + bank);
        }
        rig.write(0x8000, 1);
        EXPECT_EQ(rig.ppu_read(0x1234), 2);
    }
}

TEST(Homebrew, Nsf31SwitchesFourKibAtATime) {
    Rig rig({.mapper = 31});
    // The third of the eight registers serves $A000, and 7 * 4 KiB = 28. Untouched, $B000 shows
    // the first 4 KiB and $F000 the last.
    rig.write(0x5FFA, 7);
    for (const auto& [address, kib] : {std::pair{0xA000, 28}, {0xB000, 0}, {0xF000, 252}})
        EXPECT_EQ(rig.read(address | STAMP), kib);
}

TEST(Homebrew, MagicFloorTakesItsPageFromTheWiredLine) {
    for (const auto& [flags, line] : {std::pair<u8, int>{0, 11}, {1, 10}, {8, 12}, {9, 13}}) {
        cartridge::RomImage image = make_image({.mapper = 218, .mirroring = flags & 8 ? '4' : flags ? 'V' : 'H'});
        image.header = cartridge::Memory(16, flags);
        Rig rig(image);
        rig.ppu_write(0x0005, 0x5A);
        // Each probe raises a single address line. Just the wired one leads to the other 1 KiB
        // page, which is still 0; the rest see the byte written at $0005.
        for (int other = 10; other < 14; ++other) EXPECT_EQ(rig.ppu_read(1 << other | 5), other == line ? 0 : 0x5A);
    }
}

TEST(Gtrom, ReadsLoadTheRegisterThatSwitchesPatternsAndNametables) {
    Rig rig({.mapper = 111});
    rig.ppu_write(0x0000, 1);
    rig.ppu_write(0x2400, 2);
    EXPECT_EQ(rig.ppu_read(0x2C00), 0);
    // The read stores what is on the bus, 0x50. Bit 4 switches the patterns, while the nametables,
    // which follow bit 5, stay.
    rig.read(0x5000, 0x50);
    EXPECT_EQ(rig.ppu_read(0x0000), 0);
    EXPECT_EQ(rig.ppu_read(0x2400), 2);
    rig.write(0x5000, 0x20);
    EXPECT_EQ(rig.ppu_read(0x0000), 1);
    EXPECT_EQ(rig.ppu_read(0x2400), 0);
}

TEST(Gtrom, SavesInItsFlash) {
    const Cart cart{.mapper = 111, .prg = 512 * KiB};
    Rig rig(cart);
    // The window is 32 KiB, so $D555 and $AAAA reach 0x5555 and 0x2AAA whatever bank is selected.
    const auto command = [&rig](u8 value) { rig.store({{0xD555, 0xAA}, {0xAAAA, 0x55}, {0xD555, value}}); };
    command(0x90);
    EXPECT_EQ(rig.read(0x8001), 0xB7);
    rig.write(0x5000, 9);
    // The identification answers depend on the bank too: in bank 9 the same address no longer
    // returns the device number.
    EXPECT_EQ(rig.read(0x8001), 0xFF);
    command(0xA0);
    rig.write(0xC123, 0x12);

    Rig next_day(cart);
    ASSERT_TRUE(next_day->restore_battery(rig->battery_ram().value()));
    next_day.write(0x5000, 9);
    EXPECT_EQ(next_day.read(0xC123), 0x12);
}

TEST(Homebrew, DripGameTimerStatusAndRam) {
    Rig rig({.mapper = 284});
    rig.store({{0x8008, 0x10}, {0x8009, 0x81}});
    EXPECT_EQ(rig.cycles_to_irq(), 0x110); // The cycle of the write counts too.
    rig.write(0x8009, 0);
    EXPECT_EQ(rig.cycles_to_irq(1000), -1);

    EXPECT_EQ(rig.read(0x4800, 0xFF), 0x64);
    EXPECT_EQ(rig.read(0x5000, 0x95), 0x55);
    // The first write comes before bit 3 of $800A enables the RAM and is lost.
    rig.store({{0x6000, 1}, {0x800A, 0x08}, {0x6001, 2}});
    EXPECT_EQ(rig.read(0x6000), 0);
    EXPECT_EQ(rig.read(0x6001), 2);
}

TEST(Homebrew, DripGameGivesEachTileItsPalette) {
    Rig rig({.mapper = 284});
    rig.store({{0xC005, 2}, {0xC405, 0xFD}});
    EXPECT_EQ(rig.ppu_read(0x23C1), std::nullopt);
    rig.write(0x800A, 0x04);
    // The tile fetch must come first, as it picks the palette that the attribute read returns. The
    // two bits are repeated four times: 2 gives 0xAA, and 0xFD & 3 = 1 gives 0x55.
    for (const auto& [tile, attribute] : {std::pair{0x2005, 0xAA}, {0x2C05, 0x55}, {0x2006, 0x00}}) {
        EXPECT_EQ(rig.ppu_read(tile), std::nullopt);
        EXPECT_EQ(rig.ppu_read(0x23C1), attribute);
    }
}

TEST(Homebrew, BatmapSrrBanksSpeechAndCounter) {
    Rig rig({.mapper = 413, .misc = {10, 11, 12, 13, 14, 15, 16, 17}});
    // The top two bits choose the slot and the low six the bank. 0x46 puts bank 6 in the second
    // slot, so $8000 shows KiB 48; 0xC2 goes to the fourth slot, which holds a 4 KiB CHR bank.
    rig.store({{0xE000, 0x05}, {0xE000, 0x46}, {0xF000, 0x87}, {0xE000, 0xC2}});
    for (const auto& [address, kib] :
         {std::pair{0x5000, 4}, {0x6000, 40}, {0x8000, 48}, {0xA000, 56}, {0xD000, 28}, {0xE000, 32}})
        EXPECT_EQ(rig.read(address | STAMP), kib);
    EXPECT_EQ(rig.chr_bank(0x0000), 8);
    EXPECT_EQ(rig.chr_bank(0x1000), 244);

    // Bit 7 of each write is shifted into the address, highest first: 1, 1, 1, 0 make 14, which
    // wraps to 6 in the eight bytes. Each read then steps on, and past the last byte it returns to
    // the first.
    rig.store({{0xC000, 0x80}, {0xC000, 0x80}, {0xC000, 0x80}, {0xC000, 0x7F}});
    EXPECT_EQ(rig.read(0x4800), 16);
    EXPECT_EQ(rig.read(0xCFFF), 17);
    EXPECT_EQ(rig.read(0x4FFF), 10);

    rig.store({{0x8000, 2}, {0x9000, 0}, {0xB000, 0}});
    EXPECT_EQ(rig.lines_to_irq(), 3);
    rig.write(0xA000, 0);
    EXPECT_EQ(rig.lines_to_irq(), -1);
}

} // namespace
} // namespace trevane::test
