/*
 * Checks the MMC3, its close relatives and multicarts that put an outer bank around it. `banks`
 * fills all eight registers with known values, so a table row only adds what differs and names the
 * banks that expect_banks must find. The counter tests load and rearm through start_counter and
 * count scanlines, or move A12 by hand at exact times. The rest covers RAM protection, CHR RAM
 * pages and a timer moved forward through a saved state.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

/// Fills R0 to R7, leaves `mode` in the bank select register, and then makes the writes of `more`.
std::vector<Write> banks(u8 mode, const std::vector<Write>& more = {}) {
    std::vector<Write> writes;
    u8 index = 0;
    for (const u8 value : {0x05, 0x8A, 0x21, 0x92, 0x23, 0x24, 0x2D, 0x07})
        writes.insert(writes.end(), {{0x8000, index++}, {0x8001, value}});
    // Comes after the loop, whose own selects would overwrite the mode. $9FFE shows that the
    // register also answers at even addresses other than $8000.
    writes.push_back({0x9FFE, mode});
    writes.insert(writes.end(), more.begin(), more.end());
    return writes;
}

// $05 loses its low bit and covers 4 and 5; $8A is 138. The next two lists keep seven bits, so 138
// becomes 10, and the second adds 128, so 4 becomes 132.
const std::vector<int> CHR = {4, 5, 138, 139, 33, 146, 35, 36};
const std::vector<int> CHR_FIRST_128K = {4, 5, 10, 11, 33, 18, 35, 36};
const std::vector<int> CHR_SECOND_128K = {132, 133, 138, 139, 161, 146, 163, 164};

// $C001 makes the next line load the latch, and $E000 before $E001 drops an interrupt that is
// still pending.
void start_counter(Rig& rig, u8 latch) { rig.store({{0xC000, latch}, {0xC001, 0}, {0xE000, 0}, {0xE001, 0}}); }
void acknowledge(Rig& rig) { rig.store({{0xE000, 0}, {0xE001, 0}}); }

TEST(Mmc3, Banks) {
    const Cart txrom{.mapper = 4, .prg = 512 * KiB};
    // Mode $C0 swaps both the PRG windows and the CHR halves. On mapper 118 bit 7 of the CHR
    // values chooses the page: $05 and $8A give 0011, and in mode $80 the bytes $21, $92, $23 and
    // $24 give 0100.
    expect_banks({
        {"power-on", txrom, {}, {0, 0, 62, 63}, {0, 1, 0, 1, 0, 0, 0, 0}},
        {"plain", txrom, banks(0, {{0xA000, 0}}), {45, 7, 62, 63}, CHR, "0101"},
        {"swapped", txrom, banks(0xC0, {{0xA000, 1}}), {62, 7, 45, 63}, {33, 146, 35, 36, 4, 5, 138, 139}, "0011"},
        {"wired mirroring", {.mapper = 4, .submapper = 2}, {{0xA000, 0}}, {}, {}, "0011"},
        {"pages from the 2 KiB banks", {.mapper = 118}, banks(0, {{0xA000, 0}}), {}, CHR, "0011"},
        {"pages from the 1 KiB banks", {.mapper = 118}, banks(0x80), {}, {}, "0100"},
        {"ROM banks have six bits", {.mapper = 119}, banks(0), {}, CHR_FIRST_128K},
    });
}

TEST(Mmc3, OuterBanks) {
    const Cart kasheng{.mapper = 115, .prg = 512 * KiB, .chr = 512 * KiB};
    const Cart aa6023{.mapper = 268, .prg = 16 * MiB};
    const Cart event{.mapper = 555, .prg = 512 * KiB};
    // Register value 45 shows the block size: it becomes 5 in 64 KiB and 13 in 128 KiB. The outer
    // base is then added, as in 16 + 13 = 29 for the third game.
    expect_banks({
        {"first game", {.mapper = 37}, banks(0), {5, 7, 6, 7}, CHR_FIRST_128K},
        {"second game", {.mapper = 37}, banks(0, {{0x6000, 3}}), {13, 15, 14, 15}, CHR_FIRST_128K},
        {"third game", {.mapper = 37}, banks(0, {{0x6000, 4}}), {29, 23, 30, 31}, CHR_SECOND_128K},
        {"end of the third game", {.mapper = 37}, banks(0, {{0x6000, 7}}), {29, 31, 30, 31}},
        {"protected", {.mapper = 37}, banks(0, {{0xA001, 0xC0}, {0x6000, 7}}), {5, 7, 6, 7}},
        {"second game", {.mapper = 47}, banks(0, {{0x7FFF, 3}}), {29, 23, 30, 31}, CHR_SECOND_128K},

        {"lower halves", kasheng, banks(0), {-1, 13, 7, 30, 31}, CHR},
        {"upper halves", kasheng, banks(0, {{0x6000, 0x40}, {0x6001, 1}}), {45, 39, 62, 63}, {260, 261, 394, 395}},
        {"16 KiB", kasheng, {{0x6000, 0x85}}, {10, 11, 10, 11}},
        {"32 KiB", kasheng, {{0x6000, 0xE5}}, {40, 41, 42, 43}},

        {"power-on reaches 512 KiB", aa6023, banks(0), {45, 7, 62, 63}, CHR},
        {"2 MiB", aa6023, {{0x6001, 0x60}}, {0, 0, 254, 255}},
        {"every outer bit",
         aa6023,
         banks(0, {{0x6000, 0xDD}, {0x6FF9, 0x98}}),
         {1757, 1751, 1758, 1759},
         CHR_SECOND_128K},
        {"narrow",
         {.mapper = 268, .submapper = 8, .prg = 16 * MiB},
         {{0x6000, 0xDD}, {0x6001, 0x98}},
         {208, 208, 222, 223}},
        {"16 KiB", aa6023, {{0x6000, 0x40}, {0x6001, 0x80}, {0x6002, 3}, {0x6003, 0x16}}, {6, 7, 6, 7}, chr_8k(3)},
        {"32 KiB", aa6023, {{0x6000, 0x40}, {0x6001, 0x82}, {0x6003, 0x16}}, {4, 5, 6, 7}},
        {"locked", aa6023, {{0x6003, 0x80}, {0x6000, 0x44}}, {0, 0, 62, 63}},
        {"registers at $5000", {.mapper = 224, .prg = 1 * MiB}, {{0x5000, 0x04}, {0x6000, 0}}, {64, 64, 126, 127}},

        {"menu", event, banks(0), {5, 7, 6, 7}, CHR_FIRST_128K},
        {"TQROM game", event, banks(0, {{0x5800, 2}}), {5, 7, 22, 23}},
        {"upper game", event, banks(0, {{0x5BFF, 5}, {0x5C00, 0}}), {45, 39, 46, 47}, CHR_SECOND_128K},
    });

    for (const auto& [mapper, bank] : {std::pair<u16, int>{37, 0}, {47, 16}}) {
        Rig rig({.mapper = mapper});
        rig.write(0x6000, 5);
        rig.reset();
        EXPECT_EQ(rig.prg_bank(0x8000), bank);
    }
    // The board drives only the low three bits, as 0; the others keep the $FF of the bus.
    EXPECT_EQ(Rig(kasheng).read(0x6002, 0xFF), 0xF8);
}

TEST(Mmc3, CountsLinesUntilAcknowledged) {
    Rig rig({.mapper = 4});
    start_counter(rig, 5);
    EXPECT_EQ(rig.lines_to_irq(), 6);
    // Enabling again does not clear a pending interrupt. The two lines further down leave the
    // counter part way, so the 10 proves a fresh load of 9.
    rig.write(0xE001, 0);
    EXPECT_TRUE(rig->irq());
    acknowledge(rig);
    rig.scanline();
    rig.scanline();
    start_counter(rig, 9);
    EXPECT_EQ(rig.lines_to_irq(), 10);
    rig.write(0xE000, 0);
    EXPECT_EQ(rig.lines_to_irq(), -1);
}

TEST(Mmc3, ALatchOfZeroRepeatsOnlyOnTheNewerCounter) {
    for (const auto& [cart, again] :
         {std::pair{Cart{.mapper = 4}, 1}, {{.mapper = 4, .submapper = 4}, -1}, {{.mapper = 268}, -1}}) {
        Rig rig(cart);
        start_counter(rig, 0);
        EXPECT_EQ(rig.lines_to_irq(), 1);
        acknowledge(rig);
        EXPECT_EQ(rig.lines_to_irq(), again);
    }
}

TEST(Mmc3, A12MustStayLowIntoTheThirdCycle) {
    for (const Ticks rise : {131, 132}) {
        Rig rig({.mapper = 4});
        rig->ppu_address(0x1000, 0);
        start_counter(rig, 0);
        // A12 falls at 100. $2000 has bit 12 clear too and must not restart the low time. A rise
        // at 131 is too early, one at 132 counts, and $1008 finds A12 already high.
        rig->ppu_address(0x0000, 100);
        rig->ppu_address(0x2000, 120);
        rig->ppu_address(0x1000, rise);
        rig->ppu_address(0x1008, 200);
        EXPECT_EQ(rig->irq(), rise == 132);
    }
}

TEST(Mmc3, McAccCountsEveryEighthFall) {
    Rig rig({.mapper = 4, .submapper = 3});
    start_counter(rig, 1);
    // Eight falls load the latch of 1 and eight more count it to 0. The check sits between rise
    // and fall, so the sixteenth fall itself must raise the interrupt.
    for (int fall = 1; fall <= 16; ++fall) {
        rig->ppu_address(0x1000, 0);
        EXPECT_FALSE(rig->irq());
        rig->ppu_address(0x0000, 0);
    }
    EXPECT_TRUE(rig->irq());
}

TEST(Mmc3, ProtectsItsRam) {
    Rig rig({.mapper = 4});
    rig.store({{0x6000, 1}, {0xA001, 0xC0}, {0x6000, 2}});
    EXPECT_EQ(rig.read(0x6000), 1);
    rig.write(0xA001, 0);
    EXPECT_EQ(rig.read(0x6000, 0x60), 0x60);
}

TEST(Mmc3, Mmc6ProtectsEachHalfOfItsRam) {
    Rig rig({.mapper = 4, .submapper = 1, .battery = true});
    const auto halves = [&rig] { return std::pair<int, int>{rig.read(0x7C00, 0xEE), rig.read(0x7E00, 0xEE)}; };
    rig.write(0xA001, 0xF0);
    EXPECT_EQ(halves(), std::pair(0xEE, 0xEE));
    // Bit 5 of $8000 has to be set before $A001 takes effect. The 1 KiB of RAM repeats, so $7C00
    // and $7E00 read the bytes stored at $7000 and $7200.
    rig.store({{0x8000, 0x20}, {0xA001, 0xF0}, {0x7000, 1}, {0x7200, 2}, {0x6000, 9}});
    EXPECT_EQ(halves(), std::pair(1, 2));
    // $60 leaves the lower half readable but not writable and closes the upper one, which then
    // reads 0. Both writes are lost, as the saved 1 and 2 confirm.
    rig.store({{0xA001, 0x60}, {0x7000, 3}, {0x7200, 4}});
    EXPECT_EQ(halves(), std::pair(1, 0));
    rig.write(0x8000, 0);
    EXPECT_EQ(halves(), std::pair(0xEE, 0xEE));

    Bytes saved(KiB);
    saved[0] = 1;
    saved[0x200] = 2;
    EXPECT_TRUE(rig->battery_ram() == saved);
}

TEST(Mmc3, TqRomWritesOnlyToItsRamPages) {
    for (const u16 mapper : {119, 555}) {
        Rig rig({.mapper = mapper, .chr = 64 * KiB});
        // Bit 6 of a bank value picks RAM. $42 puts RAM pages 2 and 3 at $0000 and $7B shows page
        // 3 at $1000, so the byte from $0400 returns there.
        rig.store({{0x5800, 2}, {0x8000, 0}, {0x8001, 0x42}, {0x8000, 2}, {0x8001, 0x7B}});
        rig.ppu_write(0x0400, 0x11);
        rig.ppu_write(0x0800, 0x22);
        EXPECT_EQ(rig.ppu_read(0x1000), 0x11);
        EXPECT_EQ(rig.ppu_read(0x0800), 0xFF);
    }
}

TEST(Mmc3, Event2HasMoreRamAndATimer) {
    Rig rig({.mapper = 555});
    rig.store({{0xA001, 0x40}, {0x5000, 1}, {0x6000, 2}, {0x7000, 3}, {0x5800, 0x08}});
    EXPECT_EQ(rig.read(0x5000), 1);
    EXPECT_EQ(rig.read(0x6000), 2);

    // Six minutes later. The timer is the last field but one.
    Bytes state = rig.save_state();
    // One cycle short of 5 * 2^27, so the first read still gives 0 and the next one $80. A field
    // added behind the timer would move the offset used below.
    const u64 timer = 671'088'639;
    std::memcpy(&state[state.size() - 9], &timer, sizeof timer);
    ASSERT_EQ(failure(rig.load_state(state)), "");
    EXPECT_EQ(rig.read(0x5800, 0xFF), 0);
    EXPECT_EQ(rig.read(0x5FFF, 0xFF), 0x80);
    rig.write(0x5800, 0);
    EXPECT_EQ(rig.read(0x5800), 0);
}

} // namespace
} // namespace trevane::test
