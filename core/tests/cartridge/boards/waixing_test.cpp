/*
 * Covers mapper 176 in its submappers and a group of boards that mix CHR ROM with a little CHR
 * RAM. The two tables check how outer registers, bank modes and crossed lines combine into final
 * bank numbers, with RAM marking windows that must not show ROM. The remaining tests depend on the
 * order of writes: RAM laid over the outer registers, extra RAM at $5000, and CHR RAM that moves
 * when the PPU writes to certain ROM pages.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

/// A window onto CHR RAM that nothing has written yet.
constexpr int RAM = 0;

// Images this large keep the highest outer bank bits from wrapping away.
Cart fk23c(u8 submapper) { return {.mapper = 176, .submapper = submapper, .prg = 8 * MiB, .chr = 4 * MiB}; }

// clang-format off
TEST(Fk23c, Banks) {
    // In the 128 KiB row, 0x0A names a 16 KiB bank inside the block starting at 8 KiB bank 16. The
    // inner 0x23 keeps its low four bits, giving 16 + 3 = 19, and bit 6 of $8000 moves it to
    // $C000. The UNROM row keeps the block of bank 9 and takes its low bits from the last write to
    // $8001 or $8000, so 8 + 3 = 11 shows as 22 and 23.
    expect_banks({
        {"power-on", fk23c(0), {}, {-1, 0, 1, 62, 63}, chr_8k(0)},
        {"128 KiB block", fk23c(0), {{0x5010, 2}, {0x5015, 0x0A}, {0x8000, 0x46}, {0x8001, 0x23}}, {30, 17, 19, 31}},
        {"A4 low", fk23c(0), {{0x5000, 3}}, {0, 1, 62, 63}},
        {"NROM-128", fk23c(0), {{0x5011, 5}, {0x5010, 3}}, {10, 11, 10, 11}},
        {"NROM-256", fk23c(0), {{0x5011, 5}, {0x5010, 4}}, {8, 9, 10, 11}},
        {"UNROM follows the last update", fk23c(0), {{0x5011, 9}, {0x5010, 5}, {0x8000, 3}, {0xC000, 4}}, {22, 23, 30, 31}},
        {"128 KiB of CHR, inverted", fk23c(0), {{0x5012, 0x11}, {0x5010, 0x10}, {0x8000, 0x80}, {0x8001, 0x89}}, {},
         {132, 133, 134, 135, 136, 137, 130, 131}},
        {"CHR RAM", fk23c(0), {{0x5010, 0x20}}, {}, std::vector(8, RAM)},
        {"wide, CNROM", fk23c(1), {{0x5012, 0x0C}, {0x5010, 0x40}, {0x8000, 6}, {0x8001, 0x86}}, {134, 1, 254, 255}, chr_8k(14)},
        {"extended", fk23c(1), {{0x5013, 2}, {0x5010, 4}, {0x8000, 8}, {0x8001, 20}, {0x8000, 10}, {0x8001, 30}},
         {0, 1, 20, 255}, {0, 30, 2, 255, 4, 5, 6, 7}},
        {"high lines from the mode", fk23c(2), {{0x5010, 0x8B}}, {768, 769, 768, 769}},
        {"RAM below page 8, one screen", fk23c(2), {{0xA001, 0x24}, {0xA000, 3}, {0x8000, 2}, {0x8001, 8}}, {},
         {RAM, RAM, RAM, RAM, 8, RAM, RAM, RAM}, "1111"},
        {"high registers", fk23c(3), {{0x5015, 2}, {0x5016, 1}}, {512, 513, 766, 767}, chr_8k(256)},
        {"high line from the CHR base", fk23c(4), {{0x5012, 0x80}}, {256, 257, 318, 319}},
        {"$4800", fk23c(5), {{0x4800, 3}, {0x5011, 0x60}}, {192, 193, 254, 255}},
        {"doubled CHR", {.mapper = 523, .mirroring = 'V'}, {{0x8001, 3}, {0xA000, 0}}, {}, {4, 5, 4, 5, 8, 9, 12, 13}, "0011"},
    });
}

TEST(Waixing, Banks) {
    // For the padded dump 640 KiB of the image count, or 80 banks, so 85 wraps to 5 and the last
    // bank is 79. The final two rows show pages 7 and 5 trading roles: mapper 252 has RAM behind
    // 7, mapper 253 behind 5.
    expect_banks({
        {"pages 8-9", {.mapper = 74}, {{0x8001, 8}, {0x8000, 1}, {0x8001, 10}}, {}, {RAM, RAM, 10, 11}},
        {"pages 8-11", {.mapper = 192}, {{0x8001, 12}, {0x8000, 1}, {0x8001, 10}}, {}, {12, 13, RAM, RAM}},
        {"pages 0-1", {.mapper = 194}, {{0x8001, 2}}, {}, {2, 3, RAM, RAM}},
        {"bit 7", {.mapper = 191, .chr = 128 * KiB}, {{0x8001, 0x84}, {0x8000, 1}, {0x8001, 40}}, {0, 0, 30, 31}, {RAM, RAM, 40, 41}},
        {"outer register", {.mapper = 191}, {{0x8001, 4}, {0x90AA, 1}}, {0, 0, 26, 27}, {132, 133, 128, 129}},
        {"padded dump", {.mapper = 198, .prg = 1 * MiB}, {{0x8000, 6}, {0x8001, 85}}, {5, 0, 78, 79}},
        {"fixed CHR", {.mapper = 199}, {{0x8001, 20}}, {}, chr_8k(0)},
        {"crossed lines", {.mapper = 249}, {{0x8001, 0x0C}, {0x8000, 6}, {0x8001, 2}, {0x5000, 1}}, {4, 0, 30, 31}, {192, 193}},
        {"other crossing", {.mapper = 249}, {{0x8001, 0x24}, {0x8000, 6}, {0x8001, 6}, {0x5000, 6}}, {24, 0, 30, 31}, {144, 145}},
        {"VRC4", {.mapper = 252}, {{0x8000, 3}, {0xB000, 7}, {0xB008, 5}}, {3, 0, 30, 31}, {RAM, 5}},
        {"VRC4", {.mapper = 253}, {{0xB000, 7}, {0xB008, 5}}, {}, {7, RAM}},
    });
}
// clang-format on

TEST(Fk23c, BankedRamHidesTheOuterRegisters) {
    Rig rig({.mapper = 176, .submapper = 2, .prg_ram = 32 * KiB});
    // With 0x20 in $A001 the write to $5010 goes to RAM, not to the mode register. 0x62 brings
    // that RAM bank to $6000, where the byte appears at $7010, and opens the registers again.
    rig.store({{0xA001, 0x20}, {0x5010, 3}, {0x7010, 9}, {0xA001, 0x62}});
    EXPECT_EQ(rig.read(0x7010), 3);
    EXPECT_EQ(rig.read(0x5010, 0x55), 0x55);
    // Still the last bank, so the earlier 3 never reached the mode register; the same write below
    // now does.
    EXPECT_EQ(rig.prg_bank(0xE000), 31);
    rig.write(0x5010, 3);
    EXPECT_EQ(rig.prg_bank(0xE000), 1);
}

TEST(Waixing, RamAt5000) {
    for (const u16 mapper : {195, 198, 199}) {
        Rig rig({.mapper = mapper, .prg_ram = 4 * KiB});
        rig.store({{0x5123, 1}, {0x6123, 2}});
        // If both addresses shared one byte, the later 2 would show here.
        EXPECT_EQ(rig.read(0x5123), 1) << mapper;
        EXPECT_EQ(rig.read(0x6123), 2) << mapper;
    }
}

TEST(Waixing, WritesToChrRomMoveTheRam) {
    Rig mmc3({.mapper = 195});
    mmc3.store({{0x8001, 0xC8}, {0x8000, 1}, {0x8001, 10}});
    EXPECT_EQ(mmc3.chr_bank(0x0800), 10);
    // The data of this write is irrelevant: the ROM page it passes through, 0xC8, moves the RAM
    // behind page 10. The later write through 0xD8 moves it away again.
    mmc3.ppu_write(0x0000, 0);
    mmc3.ppu_write(0x0800, 0x5A);
    EXPECT_EQ(mmc3.ppu_read(0x0800), 0x5A);
    mmc3.store({{0x8000, 0}, {0x8001, 0xD8}});
    mmc3.ppu_write(0x0000, 0);
    EXPECT_EQ(mmc3.chr_bank(0x0800), 10);

    Rig vrc4({.mapper = 253});
    // Bank numbers arrive as two nibbles, the low one first and the high one four addresses up, so
    // 0xF and 4 make 0x4F.
    vrc4.store({{0xB000, 8}, {0xB004, 8}, {0xB008, 0xF}, {0xB00C, 4}});
    vrc4.ppu_write(0x0000, 0);
    EXPECT_EQ(vrc4.chr_bank(0x0400), 0x4F);
    vrc4.store({{0xB000, 0xD}, {0xB004, 4}});
    vrc4.ppu_write(0x0400, 0x5A);
    EXPECT_EQ(vrc4.ppu_read(0x0000), 0x5A);
}

} // namespace
} // namespace trevane::test
