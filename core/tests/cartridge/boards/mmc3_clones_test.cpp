/*
 * Checks boards built around the MMC3 that add outer bank registers, rewired registers, protection
 * answers or memory of their own. The bank tests are tables: a row gives a cartridge, a list of
 * writes and the PRG banks, CHR banks and nametable pages that expect_banks must then find. Many
 * rows fill the bank registers through game and derive the result through prg and chr, which put a
 * mask and a base on the same values. The other tests drive a Rig directly where reads,
 * interrupts, resets or saves matter.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

using Writes = std::vector<Write>;
using Banks = std::vector<int>;

/// Large enough for every outer bank bit to show.
Cart big(u16 mapper, u8 submapper = 0) { return {mapper, submapper, 4 * MiB, 2 * MiB}; }

/// A game's values in all eight bank registers, then `more`.
Writes game(const Writes& more = {}) {
    Writes writes;
    // The select write leads each pair, and register 7 stays selected at the end, so on a board
    // with plain wiring a lone $8001 write in `more` replaces its $26.
    u8 index = 0;
    for (const u8 bank : {0x92, 0xA4, 0xB1, 0xC2, 0xD3, 0xE4, 0x3B, 0x26})
        writes.insert(writes.end(), {{0x8000, index++}, {0x8001, bank}});
    writes.insert(writes.end(), more.begin(), more.end());
    return writes;
}

// Masks first and then adds the base: prg(0x0F, 0x120) turns $3B into $0B and then $12B. Base and
// mask should not share bits, because the OR would hide the overlap.
Banks through(Banks banks, int mask, int base) {
    for (int& bank : banks) bank = (bank & mask) | base;
    return banks;
}

/// What `game` shows of a `big` cartridge with these inner bits and this outer bank.
Banks prg(int mask = 0x1FF, int base = 0) { return through({0x3B, 0x26, 0x1FE, 0x1FF}, mask, base); }
// Registers 0 and 1 cover 2 KiB each and give the pairs $92, $93 and $A4, $A5; registers 2 to 5
// cover 1 KiB each. $3B and $26 are PRG banks and appear in prg.
Banks chr(int mask = 0xFF, int base = 0) {
    return through({0x92, 0x93, 0xA4, 0xA5, 0xB1, 0xC2, 0xD3, 0xE4}, mask, base);
}

// Like chr(), but with $100 in the upper four windows only, which the one base of chr cannot
// express.
const Banks SECOND_TABLE_HIGH = {0x92, 0x93, 0xA4, 0xA5, 0x1B1, 0x1C2, 0x1D3, 0x1E4};

// clang-format off
TEST(Mmc3Clones, OuterRegisters) {
    // Mapper 45 takes four values in turn at one address. In its second row $20 and bit 6 of $5E
    // make the PRG base $120, and the fifth write is locked out. In its third row $7000 must not
    // count as a write, or the 9 would miss the CHR base. The locked CNROM row keeps the old 4 and
    // takes two bits of $FF, giving bank 7.
    expect_banks({
        {"power-on", big(45), {}, {0, 0, 0x3E, 0x3F}, chr_8k(0)},
        {"four writes in turn, the last one locking", big(45),
         game({{0x6000, 0x80}, {0x6000, 0x20}, {0x6000, 0x5E}, {0x6000, 0x70}, {0x6000, 0}}),
         prg(0x0F, 0x120), chr(0x7F, 0x580)},
        {"an odd address unlocks and restarts", big(45),
         game({{0x6000, 0}, {0x6000, 0}, {0x6000, 7}, {0x6000, 0x40}, {0x6001, 0}, {0x7000, 1}, {0x6000, 9}}),
         prg(0x3F), chr(0, 9)},
        {"128 KiB, locked", big(52), game({{0x6000, 0xDF}, {0x6000, 0}}), prg(0x0F, 0x70), chr(0x7F, 0x280)},
        {"256 KiB", big(52), game({{0x7FFF, 0x33}}), prg(0x1F, 0x20), chr(0xFF, 0x100)},
        {"write-protected", big(52), game({{0xA001, 0xC0}, {0x6000, 0x33}}), prg(0x1F), chr()},
        {"128 KiB", big(134), game({{0x6000, 0x24}, {0x6001, 0x55}}), prg(0x0F, 0x50), chr(0x7F, 0x280)},
        {"NROM-256", big(134), game({{0x6001, 0xB3}}), {0x38, 0x39, 0x3A, 0x3B}, chr(0xFF, 0x100)},
        {"locked CNROM keeps two bits", big(134),
         game({{0x6001, 0x88}, {0x6002, 4}, {0x6000, 0x88}, {0x6001, 0}, {0x6002, 0xFF}}),
         {0x1A, 0x1B, 0x1A, 0x1B}, chr_8k(7)},
        {"128 KiB, locked", big(412), game({{0x6001, 0xFF}, {0x6001, 0}}), prg(0x0F, 0x30), chr(0x7F, 0x180)},
        {"NROM-128", big(412), {{0x6000, 0x14}, {0x6002, 0x1A}}, {6, 7, 6, 7}, chr_8k(5)},
        {"NROM-256, then closed", big(412), {{0x6002, 0x1E}, {0xA001, 0}, {0x6002, 0}}, {4, 5, 6, 7}},
    });
}

TEST(Mmc3Clones, Ing003cModes) {
    // Mapper 422 starts at base $100, which is 2 MiB in 8 KiB banks, so $3B shows as $11B. In the
    // UNROM row 16 KiB bank 5 is 8 KiB banks $0A and $0B above that base. In the CNROM row $6C
    // leaves $C, and the later 3 changes just the two free bits, giving 15.
    expect_banks({
        {"starts in the upper 2 MiB", big(422), game(), prg(0x1F, 0x100), chr()},
        {"128 KiB", big(422), game({{0x6000, 0xED}}), prg(0x0F, 0x50), chr(0x7F, 0x680)},
        {"crossed CHR lines", big(126), game({{0x6000, 0x29}}), prg(0x1F), chr(0xFF, 0x100)},
        {"swapped PRG", big(422), game({{0x8000, 0x40}}), {0x11E, 0x106, 0x11B, 0x11F}},
        {"NROM-128, locked", big(422), game({{0x6003, 0x81}, {0x6003, 0}}), {0x11A, 0x11B, 0x11A, 0x11B}},
        {"NROM-256", big(422), game({{0x6003, 7}}), {0x118, 0x119, 0x11A, 0x11B}},
        {"UNROM", big(422), {{0x8000, 6}, {0x6003, 0x0D}, {0xC000, 5}}, {0x10A, 0x10B, 0x11E, 0x11F}},
        {"AOROM", big(422), {{0x8000, 6}, {0x6003, 0x2B}, {0x8000, 0x13}}, {0x10C, 0x10D, 0x10E, 0x10F}, {}, "1111"},
        {"CNROM with frozen bits", big(422), {{0x6003, 0x10}, {0x6002, 0x6C}, {0x6002, 3}}, {}, chr_8k(15)},
        {"four mirrorings", big(422), {{0x6001, 2}, {0xA000, 2}}, {}, {}, "0000"},
    });
}

TEST(Mmc3Clones, OtherMulticarts) {
    // Where a PRG list has five entries, the first is the window below $8000. The second game of
    // mapper 594 has base $C0, so $3B becomes $FB. Mapper 334 ignores $6000 until $A001 enables
    // it, as the closed and open rows show with the same value 4.
    expect_banks({
        {"wide block", big(205), game({{0x6000, 1}}), prg(0x1F, 0x10), chr(0xFF, 0x80)},
        {"narrow block", big(205), game({{0x6000, 2}}), prg(0x0F, 0x20), chr(0x7F, 0x100)},
        {"MMC3, locked", big(260), game({{0x5001, 0x2F}, {0x5002, 0x2F}, {0x5000, 0x83}, {0x5000, 4}}),
         prg(0x0F, 0x50), chr(0x7F, 0x100)},
        {"NROM-128", big(260), {{0x5000, 4}, {0x5001, 3}, {0x5002, 5}, {0x8000, 2}}, {6, 7, 6, 7}, chr_8k(5), "0101"},
        {"CNROM", big(260), {{0x5000, 7}, {0x5001, 3}, {0x5002, 5}, {0x8000, 6}}, {4, 5, 6, 7}, chr_8k(6), "0011"},
        {"closed", big(334), {{0x6000, 4}}, {0, 1, 2, 3}},
        {"open", big(334), game({{0xA001, 0x80}, {0x6000, 4}, {0x6001, 6}}), {8, 9, 10, 11}, chr()},
        {"A4 set", big(516), game({{0x801B, 0}}), prg(0x0F, 0x30), chr(0x7F, 0x100)},
        {"first game", big(594), game({{0x9000, 0xC5}, {0x9001, 0}}), {0xC5, 0x3B, 0x26, 0x3E, 0x3F}, SECOND_TABLE_HIGH},
        {"second game", big(594), game({{0xB000, 0x40}}), {0xC0, 0xFB, 0xE6, 0xFE, 0xFF}, chr(0xFF, 0x200)},
        {"third game", big(594), game({{0x9000, 0xC5}, {0xB001, 0xC0}}), {0x145, 0x13B, 0x126, 0x13E, 0x13F}, chr(0xFF, 0x300)},
    });
}

TEST(Mmc3Clones, ScrambledRegisters) {
    // On mapper 114 the select is at $A000, where 4 stands for register 6, and the value goes to
    // $C000. Mapper 189 ORs the two digits of $21 to 3, the 32 KiB bank that holds 12 to 15.
    // Mapper 250 takes its data from the address: $8006 selects register 6 and $8409 stores 9.
    expect_banks({
        {"R6 and mirroring", big(114), {{0xA000, 4}, {0xC000, 9}, {0x8001, 0}}, {9, 0, 0x1FE, 0x1FF}, {}, "0101"},
        {"R7 and mirroring", big(182, 1), {{0xA000, 6}, {0x8001, 9}, {0xC000, 0}}, {0, 9, 0x1FE, 0x1FF}, {}, "0101"},
        {"NROM-128", big(114, 2), game({{0x6000, 0x83}, {0x6001, 1}}), {6, 7, 6, 7}, chr(0xFF, 0x100)},
        {"R7", big(123), {{0x8000, 5}, {0x8001, 9}}, {0, 9, 0x1FE, 0x1FF}},
        {"NROM-256", big(123), {{0x5800, 0x73}}, {20, 21, 22, 23}},
        {"NROM-256", big(187), game({{0x5000, 0xA6}}), {4, 5, 6, 7}, SECOND_TABLE_HIGH},
        {"power-on", big(215), game(), prg(0x1F, 0x60), chr(0xFF, 0x300)},
        {"128 KiB", big(215, 1), game({{0x5000, 0x40}, {0x5001, 0x1A}}), prg(0x0F, 0xD0), chr(0x7F, 0x500)},
        {"pattern 1", big(215), {{0x5007, 1}, {0xA000, 2}, {0xC000, 9}}, {0x69, 0x60, 0x7E, 0x7F}},
        {"pattern 2", big(215), {{0x5007, 2}, {0x8000, 4}, {0x8001, 9}}, {0x60, 0x69, 0x7E, 0x7F}},
        {"pattern 3", big(258), {{0x5007, 3}, {0x8001, 1}, {0xA000, 9}}, {0x69, 0x60, 0x7E, 0x7F}},
        {"pattern 4", big(215), {{0x5007, 4}, {0xA000, 0x44}, {0x8001, 9}}, {0x7E, 0x60, 0x69, 0x7F}},
        {"nibbles ORed", big(189), game({{0x4120, 0x21}}), {12, 13, 14, 15}, chr()},
        {"either wiring", big(196), {{0x8000, 6}, {0x8008, 9}}, {9, 0, 0x1FE, 0x1FF}},
        {"latch takes over", big(196), {{0x6000, 0x10}}, {4, 5, 6, 7}},
        {"A2, no latch", big(196, 2), {{0x8002, 7}, {0x8004, 9}, {0x6000, 1}}, {0, 9, 0x1FE, 0x1FF}},
        {"latch from power-on", big(196, 3), {}, {0, 1, 2, 3}},
        {"address as data", big(250), {{0x8006, 0}, {0x8409, 0}}, {9, 0, 0x1FE, 0x1FF}},
        {"crossed data", big(263), {{0x8000, 0x21}, {0x9000, 0x0E}}, {0x29, 0, 0x1FE, 0x1FF}},
    });
}

TEST(Mmc3Clones, ProtectedAndRewiredBanks) {
    // Mapper 121 reverses six bits, so $0B, 001011, becomes 110100, or $34. Mapper 197 doubles CHR
    // values: $92 shows as $124 to $127. Mapper 245 takes the PRG chip from bit 1 of the CHR
    // register at address 0, which is set in $92 but clear in $B1 once $80 swaps the tables.
    // Mapper 513 uses the top two bits of $92, here 2, for base $80.
    expect_banks({
        {"reversed data", big(121), game({{0x5180, 0x80}, {0x8003, 0x26}, {0x8001, 0x0B}}),
         {0x2B, 0x26, 0x3E, 0x34}, SECOND_TABLE_HIGH},
        {"overrides add up", {121}, {{0x8001, 0x08}, {0x8003, 0x28}, {0x8003, 0x2F}, {0x8003, 0x2A}}, {0, 4, 4, 31}},
        {"and are dropped", {121}, {{0x8001, 0x08}, {0x8003, 0x28}, {0x8003, 0x21}}, {0, 0, 30, 31}},
        {"power-on", big(208), game({{0xA000, 1}}), {12, 13, 14, 15}, chr(), "0101"},
        {"bank register", big(208), {{0x6800, 0x30}}, {8, 9, 10, 11}, {}, "0011"},
        {"plain", big(208, 1), game({{0x4800, 0}}), {0x38, 0x39, 0x3A, 0x3B}},
        {"ninth bit", big(12), game({{0x4100, 0x10}, {0x6100, 1}}), prg(), SECOND_TABLE_HIGH},
        {"ninth bits", big(262), game({{0x4100, 0x09}}), prg(), {0x192, 0x193, 0xA4, 0xA5, 0x1B1, 0x1C2, 0xD3, 0xE4}, "----"},
        {"first wiring", big(197), game({{0x6000, 9}}), prg(0x0F, 0x10),
         {0x124, 0x125, 0x126, 0x127, 0x162, 0x163, 0x184, 0x185}},
        {"second wiring", big(197, 1), game({{0x6000, 9}}), prg(),
         {0x148, 0x149, 0x14A, 0x14B, 0x1A6, 0x1A7, 0x1C8, 0x1C9}},
        {"block 1", big(219), game({{0x5003, 0}}), prg(0x0F, 0x10), chr(0x7F, 0x80)},
        {"extended", big(219),
         {{0x8002, 0x23}, {0x8001, 0x38}, {0x8000, 8}, {0x8001, 2}, {0x8000, 0x0B}, {0x8001, 8}, {0x8000, 0x19}, {0x8001, 6}},
         {0x30, 0x30, 0x3E, 0x37}, {0x180, 0x1A5, 0x180, 0x181, 0x180, 0x180, 0x1A3, 0x180}},
        {"chip from R0", big(245), game(), prg(0x3F, 0x40), chr_8k(0)},
        {"chip from R2", big(245), game({{0x8000, 0x80}}), prg(0x3F)},
        {"own registers", big(399), {{0x8001, 0x85}, {0x8001, 7}, {0x8000, 0x83}, {0x8000, 2}}, {0, 7, 5, 0x1FF}, chr_8k(1)},
        {"A1 for A0", big(406), {{0x8001, 6}, {0x8002, 9}}, {9, 0, 0x1FE, 0x1FF}},
        {"exchanged ranges", big(406, 1), {{0xE000, 6}, {0xE001, 9}}, {9, 0, 0x1FE, 0x1FF}},
        {"address latch", big(451), {{0xE003, 0}, {0xA000, 1}}, {0, 0x19, 0x29, 0x30}, chr_8k(1), "0101"},
        {"third chip", big(513), game(), {0xBB, 0xA6, 0x3E, 0x3F}},
    });
}

TEST(Mmc3Clones, JumpersAndProtectionAnswers) {
    // `over_00` and `over_ff` are the answers when the bus last held $00 or $FF. Bits that differ
    // are not driven by the board: mapper 260 gives $00 and $FC and so drives two bits. The $91 of
    // mapper 254 is the stored $10 XORed with $81.
    struct Case { u16 mapper; Writes writes; u16 address; u8 over_00, over_ff; };
    for (const Case& c : std::vector<Case>{
             {12, {}, 0x4100, 0x00, 0xFE},
             {121, {{0x5000, 2}}, 0x5FFF, 0x42, 0x42},
             {134, {{0x6000, 0x40}}, 0x8000, 0x00, 0x00},
             {187, {}, 0x5000, 0x80, 0xFF},
             {208, {{0x5000, 0xD2}, {0x5801, 0x0F}, {0x5802, 0}}, 0x5805, 0x46, 0x46},
             {208, {{0x5000, 0xB9}, {0x5801, 0x0F}}, 0x5801, 0x4F, 0x4F},
             {215, {}, 0x5006, 0x00, 0xFF},
             {238, {{0x6000, 1}}, 0x4020, 0x02, 0xFE},
             {254, {{0xA001, 0x81}, {0x6000, 0x10}}, 0x6000, 0x91, 0x91},
             {254, {{0xA001, 0x81}, {0x6000, 0x10}, {0x8000, 0}}, 0x6000, 0x10, 0x10},
             {258, {}, 0x5006, 0x0F, 0xFF},
             {258, {{0x5002, 3}}, 0x5006, 0x05, 0xF5},
             {260, {}, 0x5000, 0x00, 0xFC},
             {262, {}, 0x4100, 0x00, 0x7F},
             {334, {{0xA001, 0x80}}, 0x6002, 0x00, 0xFE},
             {406, {{0x8555, 0xAA}, {0x82AA, 0x55}, {0x8555, 0x90}}, 0xA000, 0xC2, 0xC2},
             {451, {{0x8555, 0xAA}, {0x82AA, 0x55}, {0x8555, 0x90}}, 0x8001, 0x86, 0x86},
             {594, {}, 0x5001, 0x00, 0xBF},
         }) {
        Rig rig(Cart{c.mapper});
        rig.store(c.writes);
        EXPECT_EQ(rig.read(c.address, 0x00), c.over_00) << c.mapper;
        EXPECT_EQ(rig.read(c.address, 0xFF), c.over_ff) << c.mapper;
    }
}

TEST(Mmc3Clones, CountLinesThroughTheirOwnWiring) {
    // `lines` counts scanlines up to the interrupt, or is -1 if none comes. A latch of $10 takes
    // $11 lines, one to load it and $10 to count down. Mapper 534 inverts it to $EF and needs $F0.
    struct Case { Cart cart; Writes writes; int lines; };
    for (const Case& c : std::vector<Case>{
             {{422}, {{0xC000, 0x10}, {0xE001, 0}}, 0x11},
             {{534}, {{0xC000, 0x10}, {0xE001, 0}}, 0xF0},
             {{114}, {{0xA001, 5}, {0xC001, 0}, {0xE001, 0}}, 6},
             {{114, 1}, {{0xC001, 5}, {0xA001, 0}, {0xE001, 0}}, 6},
             {{215}, {{0x5007, 3}, {0xE001, 5}, {0x8000, 0}, {0xC001, 0}}, 6},
             {{451}, {{0xC010, 0}}, 0x10},
             {{451}, {{0xC010, 0}, {0xC0FF, 0}}, -1},
             // Only the newer counter fires on a latch of 0 without being reloaded.
             {{123}, {{0xE001, 0}}, 1},
             {{114}, {{0xE001, 0}}, -1},
             {{12}, {{0xE001, 0}}, -1},
         }) {
        Rig rig(c.cart);
        rig.store(c.writes);
        EXPECT_EQ(rig.lines_to_irq(), c.lines) << c.cart.mapper;
    }
}

TEST(Mmc3Clones, ResetBringsTheMenuBackAndUnlocksIt) {
    for (const auto& [mapper, choice] : std::vector<std::pair<u16, Writes>>{
             {45, {{0x6000, 0}, {0x6000, 0x40}, {0x6000, 0x0F}, {0x6000, 0x40}}},
             {52, {{0x6000, 0x82}}},
             {134, {{0x6000, 0x84}}},
             {215, {{0x5001, 0}}},
             {412, {{0x6001, 0x03}}},
             {422, {{0x6000, 0x02}, {0x6003, 0x80}}},
         }) {
        Rig rig(big(mapper));
        const int menu = rig.prg_bank(0xE000);
        // The second round shows that the lock is gone too: a choice that locks the registers
        // could not be made again if the reset restored only the bank.
        for (int round = 0; round < 2; ++round) {
            rig.store(choice);
            EXPECT_NE(rig.prg_bank(0xE000), menu) << mapper;
            rig.reset();
            EXPECT_EQ(rig.prg_bank(0xE000), menu) << mapper;
        }
    }
}
// clang-format on

TEST(ResetTxRom, EachResetStartsTheNextGame) {
    Rig rig({.mapper = 313, .submapper = 4, .prg = 640 * KiB, .chr = 512 * KiB});
    rig.store(game());
    // Each reset moves on by 128 KiB while the bank registers keep their values. $3B has inner
    // bank 11, seen at 16 + 11 = 27 and then at 43, 59 and 75. The last entry is the wrap, which
    // skips the first 128 KiB.
    for (const Banks& expected :
         {Banks{27, 31, 0x12}, {43, 47, 0x92}, {59, 63, 0x112}, {75, 79, 0x192}, {27, 31, 0x12}}) {
        EXPECT_EQ((Banks{rig.prg_bank(0x8000), rig.prg_bank(0xE000), rig.chr_bank(0)}), expected);
        rig.reset();
    }
}

TEST(XorRam254, ResetScramblesTheRamAgain) {
    Rig rig(Cart{254});
    // Writing $8000 switches the scrambling off, and $A001 enables the RAM before $10 is stored.
    // After the reset $10 ^ $81 = $91 comes back.
    rig.store({{0x8000, 0}, {0xA001, 0x81}, {0x6000, 0x10}});
    rig.reset();
    EXPECT_EQ(rig.read(0x6000), 0x91);
}

TEST(Bmw8544, AReadCopiesTheLastWriteIntoAChrRegister) {
    Rig rig(big(292));
    rig.store(game({{0x6000, 0x20}, {0x0300, 0x45}}));
    // The read picks up $45, which the board saw on its way to console RAM, but drives no data, so
    // $5A returns. Bit 6 of $45 gives $A5 its ninth bit; the low six choose 4 KiB bank 5, whose
    // second KiB is 5 * 4 + 1 = 21.
    EXPECT_EQ(rig.read(0x6000, 0x5A), 0x5A);
    EXPECT_EQ(rig.chr_bank(0x0C00), 0x1A5);
    EXPECT_EQ(rig.chr_bank(0x1400), 21);
    rig.store({{0x6000, 0x01}});
    EXPECT_EQ(rig.chr_bank(0), 0x92);
    // Here the last write is the 1 at $6000 itself. It flips bit 0 of the 2 KiB bank, so $92 / 2 =
    // $49 becomes $48, or $90 in 1 KiB banks.
    rig.read(0x6000);
    EXPECT_EQ(rig.chr_bank(0), 0x90);
}

TEST(Latched165, TilesSwitchBetweenRomBanksAndRam) {
    Rig rig(Cart{165});
    // Bank values lose their low two bits, so the 2 in register 0 counts as 0 and shows RAM. In
    // the upper table register 2 turns $B1 into $B0, and register 4 turns $D3 into $D0.
    rig.store(game({{0x8000, 0}, {0x8001, 2}}));
    rig.ppu_write(0x0123, 0x77);
    rig.ppu_read(0x1FD8);
    EXPECT_EQ(rig.chr_bank(0x1000), 0xB0);
    rig.ppu_read(0x1FE8);
    EXPECT_EQ(rig.chr_bank(0x1000), 0xD0);

    rig.ppu_read(0x0FEF);
    // The fetch before this switched the lower table to ROM from register 1, so $11 is dropped and
    // the RAM keeps $77.
    rig.ppu_write(0x0123, 0x11);
    EXPECT_EQ(rig.chr_bank(0x0400), 0xA5);
    rig.ppu_read(0x0FD0);
    EXPECT_EQ(rig.ppu_read(0x0123), 0x77);
}

TEST(Latched165, ShowsItsRamWhereThereIsNoRom) {
    Rig rig({.mapper = 165, .chr = 0});
    rig.store(game());
    rig.ppu_write(0x0923, 0x77);
    EXPECT_EQ(rig.ppu_read(0x1923), 0x77);
}

TEST(Mmc3Clones, ChrRamTakesWritesOnlyWhileSwitchedIn) {
    for (const auto& [mapper, ram_on] : {std::pair<u16, u8>{262, 0x40}, {512, 2}}) {
        Rig rig(Cart{mapper});
        rig.write(0x4100, ram_on);
        rig.ppu_write(0x1234, 0x77);
        rig.write(0x4100, 1);
        rig.ppu_write(0x1234, 0x11);
        // Nametable memory stays writable while the pattern tables show ROM.
        rig.ppu_write(0x2C00, 0x22);
        EXPECT_EQ(rig.ppu_read(0x1234), 0xFF);
        EXPECT_EQ(rig.ppu_read(0x2C00), 0x22);
        rig.write(0x4100, ram_on);
        EXPECT_EQ(rig.ppu_read(0x1234), 0x77);
    }
}

/// A fresh board with nothing of `rig` but its battery memory.
Rig next_day(Rig& rig) {
    Rig fresh(rig->banked()->image);
    EXPECT_TRUE(fresh->restore_battery(rig->battery_ram().value()));
    return fresh;
}

TEST(Zhongguo512, KeepsEveryByteOfASave) {
    Rig rig({.mapper = 512, .prg_ram = 0, .prg_nvram = 2 * KiB});
    rig.write(0xA001, 0x40);
    // 251 does not divide 2 KiB, so mirrored memory would show: bytes 2 KiB apart differ by 2048 %
    // 251 = 40.
    for (u16 address = 0x6000; address < 0x8000; ++address) rig.write(address, address % 251);
    EXPECT_EQ(rig.chr_bank(0x0400), 1);

    Rig fresh = next_day(rig);
    for (u16 address = 0x6000; address < 0x8000; ++address) ASSERT_EQ(fresh.read(address), address % 251);
}

TEST(Board513, SavesItsChrRam) {
    Rig rig({.mapper = 513, .battery = true});
    // Register 5 covers $1C00, and in 32 KiB $FF means bank 31, so $1FFF reaches the last byte.
    // Register 2 later shows the same bank at $1000.
    rig.store({{0x8000, 5}, {0x8001, 0xFF}});
    rig.ppu_write(0x1FFF, 0x77);
    EXPECT_EQ(rig->battery_ram()->at(32 * KiB - 1), 0x77);

    Rig fresh = next_day(rig);
    fresh.store({{0x8000, 2}, {0x8001, 0x1F}});
    EXPECT_EQ(fresh.ppu_read(0x13FF), 0x77);
}

TEST(Mmc3Clones, FlashSavesSurviveAReload) {
    struct Case {
        u16 mapper;
        u8 submapper;
        Writes show_save; ///< Puts 8 KiB bank $19 at $A000.
    };
    for (const Case& c : std::vector<Case>{
             {406, 0, {{0x8000, 7}, {0x8002, 0x19}}},
             {406, 1, {{0xE000, 7}, {0xE001, 0x19}}},
             {451, 0, {{0xE003, 0}}},
         }) {
        SCOPED_TRACE(c.mapper);
        Rig rig({.mapper = c.mapper, .submapper = c.submapper, .prg = 512 * KiB});
        // The unlock sequence of a flash chip. $A0 lets the next write program a byte; $80
        // prepares an erase, which needs the sequence once more.
        const auto command = [&](u8 code) { rig.store({{0xA555, 0xAA}, {0xA2AA, 0x55}, {0xA555, code}}); };
        rig.store(c.show_save);
        command(0xA0);
        rig.write(0xA010, 0x00);
        command(0x80);
        // Bank $19 starts at $32000, inside the sector that $30 erases. Programming can only clear
        // bits, so $5A could not replace the $00 without this erase.
        rig.store({{0xA555, 0xAA}, {0xA2AA, 0x55}, {0xA000, 0x30}});
        command(0xA0);
        rig.write(0xA010, 0x5A);

        Rig fresh = next_day(rig);
        fresh.store(c.show_save);
        EXPECT_EQ(fresh.read(0xA010), 0x5A);
        EXPECT_EQ(fresh.read(0xA000 + STAMP), 0xFF);

        // Only the sector from $30000 was erased.
        const Bytes save = *fresh->battery_ram();
        // The stamp in a KiB holds the low byte of its number: $2FC00 is KiB $BF, just below the
        // sector, and $40000 is KiB $100, just above it.
        EXPECT_EQ(save[0x2FC00 + STAMP], 0xBF);
        EXPECT_EQ(save[0x40000 + STAMP], 0x00);
    }
}

} // namespace
} // namespace trevane::test
