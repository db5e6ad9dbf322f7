/*
 * Checks the MMC5 through its registers and through the fetches of the picture unit. draw_line
 * plays one line of fetches, from which the board works out line starts, tile columns and sprites;
 * start_frame has to run first, so that the next line is the first of the picture. The interrupt,
 * sprite bank, extended attribute and split tests rest on that pair. The sound tests count
 * processor cycles, and the last test damages a saved state.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

const Cart EXROM{.mapper = 5, .prg = 1 * MiB, .chr = 1 * MiB};

/// What the picture unit receives for one tile. -1 is the console's own nametable RAM.
struct Tile {
    int name, attribute, chr_bank;
    bool operator==(const Tile&) const = default;
};

/// The reads of one line. Answers 32 tiles from column 2 on, 8 sprites, and columns 0 and 1 of the next line.
std::vector<Tile> draw_line(Rig& rig) {
    const auto read = [&rig](u16 address) {
        const std::optional<u8> data = rig.ppu_read(address);
        rig.idle(1);
        return data ? int{*data} : -1;
    };
    std::vector<Tile> tiles;
    for (int group = 0; group < 42; ++group) {
        // Groups 0 to 31 are tiles from column 2 on, 32 to 39 sprites, 40 and 41 columns 0 and 1.
        // The braces below fix the fetch order: name, attribute, pattern.
        const int column = group < 40 ? (group + 2) % 32 : group - 40;
        tiles.push_back({read(0x2000 + column), read(0x23C0 + column / 4), read(STAMP)});
        tiles.back().chr_bank |= read(STAMP + 1) << 8;
    }
    // With the first fetch of the next line, also from $2002, these make three equal reads in a
    // row, by which the MMC5 recognises a new line.
    read(0x2002);
    read(0x2002);
    return tiles;
}

/// Switches rendering on and runs the line before the picture.
void start_frame(Rig& rig) {
    rig.store({{0x2001, 0x18}});
    draw_line(rig);
}

TEST(Mmc5, Banks) {
    const auto prg = [](u8 mode) {
        return std::vector<Write>{{0x5114, 0x89}, {0x5115, 0x93}, {0x5116, 0xA5}, {0x5117, 0x37}, {0x5100, mode}};
    };
    // A register takes the upper bits from $5130 when it is written, so the later 2 changes
    // nothing. Value 10 becomes 256 + 10 = 266 in 1 KiB mode, and 11 becomes (256 + 11) * 2 = 534
    // in 2 KiB mode.
    const auto chr = [](u8 mode, u16 registers) {
        std::vector<Write> writes = {{0x2000, 0x20}, {0x5101, mode}, {0x5130, 1}};
        for (u16 i = 0; i < registers; ++i) writes.push_back({u16(0x5120 + i), u8(10 + i)});
        writes.push_back({0x5130, 2});
        return writes;
    };
    expect_banks({
        {"power-on", {.mapper = 5, .prg_ram = 0}, {}, {-1, -1, -1, -1, 31}, {0, 0, 0, 0, 0, 0, 0, 0}, "0000"},
        {"32 KiB", EXROM, prg(0), {52, 53, 54, 55}},
        {"16 + 16 KiB", EXROM, prg(1), {18, 19, 54, 55}},
        {"16 + 8 + 8 KiB", EXROM, prg(2), {18, 19, 37, 55}},
        {"8 KiB each", EXROM, prg(3), {9, 19, 37, 55}},
        {"set A, 8 KiB", EXROM, chr(0, 8), {}, chr_8k(17)},
        {"set A, 4 KiB", EXROM, chr(1, 8), {}, {52, 53, 54, 55, 68, 69, 70, 71}},
        {"set A, 2 KiB", EXROM, chr(2, 8), {}, {534, 535, 538, 539, 542, 543, 546, 547}},
        {"set A, 1 KiB", EXROM, chr(3, 8), {}, {266, 267, 268, 269, 270, 271, 272, 273}},
        {"set B, 8 KiB", EXROM, chr(0, 12), {}, chr_8k(21)},
        {"set B, 2 KiB", EXROM, chr(2, 12), {}, {550, 551, 554, 555, 550, 551, 554, 555}},
        {"nametable sources", EXROM, {{0x5105, 0b11'10'00'01}}, {}, {}, "10--"},
    });
}

TEST(Mmc5, PrgRamIsProtectedAndComesInOneOrTwoChips) {
    // RAM bank 5 lies at 40 KiB in 64 KiB, and in the second 8 KiB chip of 16 KiB. At 8 or 32 KiB
    // no chip answers for it. The 1 comes before the unlock and must be lost.
    for (const auto& [size, offset] : {std::pair<u64, int>{8, -1}, {16, 8}, {32, -1}, {64, 40}}) {
        Rig rig({.mapper = 5, .prg_ram = 0, .prg_nvram = size * KiB});
        rig.store({{0x5114, 5}, {0x5113, 5}, {0x8001, 1}, {0x5102, 2}, {0x5103, 1}, {0x8000, 2}});
        Bytes expected(size * KiB);
        if (offset >= 0) expected[offset * KiB] = 2;
        EXPECT_TRUE(rig->battery_ram() == expected) << size;
        EXPECT_EQ(rig.read(0x6000, 0x60), offset >= 0 ? 2 : 0x60) << size;
    }
}

TEST(Mmc5, ExRamFillAndMultiplier) {
    Rig rig(EXROM);
    rig.store({{0x5C00, 9}, {0x5104, 2}, {0x5C01, 7}, {0x5C02, 8}, {0x5105, 0b11'10}, {0x5106, 0x42}, {0x5107, 6}});
    EXPECT_EQ(rig.read(0x5C00), 0);
    EXPECT_EQ(rig.read(0x5C01), 7);
    EXPECT_EQ(rig.ppu_read(0x2001), 0);

    // In mode 0 a write outside rendering stores 0, so the 8 at $5C02 disappears. The fill colour
    // 6 keeps two bits, 2, repeated four times as $AA.
    rig.store({{0x5104, 0}, {0x5C02, 5}});
    rig.ppu_write(0x2003, 6);
    EXPECT_EQ(rig.read(0x5C01, 0x5C), 0x5C);
    for (const auto& [address, value] :
         {std::pair{0x2001, 7}, {0x2002, 0}, {0x2003, 6}, {0x2400, 0x42}, {0x27C0, 0xAA}})
        EXPECT_EQ(rig.ppu_read(address), value) << address;

    rig.write(0x5205, 200);
    EXPECT_EQ(rig.read(0x5206) << 8 | rig.read(0x5205), 200 * 255);
}

TEST(Mmc5, InterruptsOnTheChosenLineOfAFrame) {
    Rig rig(EXROM);
    rig.store({{0x5203, 3}, {0x5204, 0x80}});
    const auto draw_to_irq = [&rig] {
        start_frame(rig);
        int line = 0;
        // The first line drawn is number 0, and 240 means that no interrupt came.
        for (draw_line(rig); !rig->irq() && line < 240; ++line) draw_line(rig);
        return line;
    };

    EXPECT_EQ(draw_to_irq(), 3);
    EXPECT_EQ(rig.read(0x5204), 0xC0);
    EXPECT_FALSE(rig->irq());
    rig.idle(1);
    EXPECT_EQ(rig.read(0x5204), 0x40);
    EXPECT_EQ(rig.read(0x5204), 0x00) << "three cycles without a fetch";

    EXPECT_EQ(draw_to_irq(), 3);
    rig.read(0xFFFA);
    EXPECT_FALSE(rig->irq());
    EXPECT_EQ(rig.read(0x5204), 0x00);

    rig.write(0x5203, 0);
    EXPECT_EQ(draw_to_irq(), 240);
}

TEST(Mmc5, TallSpritesHaveTheirOwnChrBanks) {
    for (const auto& [control, background] : {std::pair<u8, int>{0x00, 1}, {0x20, 2}}) {
        Rig rig(EXROM);
        rig.store({{0x5120, 1}, {0x5128, 2}, {0x2000, control}});
        start_frame(rig);
        const std::vector<Tile> line = draw_line(rig);
        for (int group = 0; group < 42; ++group) EXPECT_EQ(line[group].chr_bank, group / 8 == 4 ? 1 : background);
    }
}

TEST(Mmc5, ExtendedAttributesGiveEachTileItsPaletteAndBank) {
    Rig rig(EXROM);
    // $5C05 belongs to column 5, group 3. Its top bits, 2, give attribute $AA, and 4 KiB bank 3
    // gives 256 + 12 = 268 with the 1 in $5130. $5120 is written before that 1 and stays at 9 for
    // sprites.
    rig.store({{0x5104, 2}, {0x5C05, 0x83}, {0x5104, 1}, {0x5120, 9}, {0x5130, 1}});
    start_frame(rig);
    const std::vector<Tile> line = draw_line(rig);
    EXPECT_EQ(line[3], (Tile{-1, 0xAA, 268}));
    EXPECT_EQ(line[4], (Tile{-1, 0x00, 256}));
    EXPECT_EQ(line[35].chr_bank, 9);
}

TEST(Mmc5, SplitShowsTheExRamBesideThePicture) {
    const Tile plain{-1, -1, 0};
    for (const bool right : {false, true}) {
        Rig rig(EXROM);
        rig.store(
            {{0x5104, 2}, {0x5C43, 0x11}, {0x5C44, 0x22}, {0x5C60, 0x33}, {0x5FC0, 0b01'10'00'00}, {0x5104, 0}});
        // Scroll 23 puts the first line in tile row 2, hence $5C43 for column 3, and the next
        // line, at 24, in row 3, hence $5C60. 4 KiB bank 5 starts at 20.
        rig.store({{0x5200, u8(0x84 | right << 6)}, {0x5201, 23}, {0x5202, 5}});
        start_frame(rig);
        const std::vector<Tile> line = draw_line(rig);
        EXPECT_EQ(line[1], (right ? plain : Tile{0x11, 0x55, 20}));
        EXPECT_EQ(line[2], (right ? Tile{0x22, 0x00, 20} : plain));
        EXPECT_EQ(line[40], (right ? plain : Tile{0x33, 0xAA, 20}));
    }
}

TEST(Mmc5, AnEndlessLineWrapsAroundTheExRam) {
    Rig rig(EXROM);
    rig.store({{0x5104, 2}, {0x5C00, 0x77}, {0x5104, 0}, {0x5200, 0xC0}});
    start_frame(rig);
    // Alternating addresses avoid three equal fetches, so the line runs on for 1024 tiles past
    // column 0 and must come back to the same ExRAM byte.
    for (int fetch = 0; fetch < 4 * (40 + 1024); ++fetch) rig.ppu_read(0x2002 + fetch % 2);
    EXPECT_EQ(rig.ppu_read(0x2002), 0x77);
    EXPECT_EQ(failure(rig.load_state(rig.save_state())), "");
}

TEST(Mmc5Sound, PulsesPlayTheirDutyUntilTheirLengthRunsOut) {
    Rig rig(EXROM);
    rig.store({{0x5015, 3}, {0x5000, 0x5F}, {0x5002, 3}, {0x5003, 0x18}, {0x5004, 0xFF}, {0x5007, 0x18}});
    EXPECT_DOUBLE_EQ(rig->expansion(), -0.33520709201850513); // Both are high: at steps 7 and 0.
    rig.store({{0x5015, 1}});

    int high = 0;
    // Period 3 makes a step (3 + 1) * 2 = 8 cycles and a wave of eight steps 64, of which a 25%
    // duty is high for 16.
    for (int cycle = 0; cycle < 10 * 64; ++cycle) {
        rig.idle(1);
        high += rig->expansion() < 0;
    }
    EXPECT_EQ(high, 10 * 16);

    // Length index 3 means two counts, 7424 cycles apart. The wait stops just short of the second,
    // and the reads themselves pass it.
    rig.idle(2 * 7424 - 1 - rig.time / Rig::CYCLE);
    EXPECT_EQ(rig.read(0x5015), 1);
    EXPECT_EQ(rig.read(0x5015), 0);
}

TEST(Mmc5Sound, TheEnvelopeStepsWithTheLengthCounter) {
    Rig rig(EXROM);
    rig.store({{0x5015, 2}, {0x5004, 0xE0}, {0x5007, 0x18}});
    rig.idle(7424);
    for (int step = 0; step < 18; ++step) {
        double peak = 0;
        for (int cycle = 0; cycle < 16; ++cycle) {
            rig.idle(1);
            peak = std::min(peak, rig->expansion());
        }
        // The level falls from 15 to 0 and, with the loop bit set, starts again at 15, which steps
        // 16 and 17 show.
        EXPECT_DOUBLE_EQ(peak, -0.011173569733950171 * (15 - step % 16));
        rig.idle(7424 - 16);
    }
}

TEST(Mmc5Sound, AZeroSampleInterruptsAndKeepsTheLevel) {
    Rig rig(EXROM);
    rig.store({{0x5010, 0x80}, {0x5011, 255}, {0x5011, 0}});
    EXPECT_DOUBLE_EQ(rig->expansion(), -0.7787954488806037);
    EXPECT_TRUE(rig->irq());
    EXPECT_EQ(rig.read(0x5010), 0x80);
    EXPECT_FALSE(rig->irq());

    // Bit 0 of $5010 selects read mode: $5011 is ignored, and bytes read from $8000 to $BFFF
    // become samples. $E000 lies outside, so the level stays at 3.
    rig.store({{0x5114, 0x80}, {0x5010, 0x81}, {0x5011, 0}});
    EXPECT_FALSE(rig->irq());
    ASSERT_EQ(rig.read(0x8000 | STAMP), 0);
    EXPECT_TRUE(rig->irq());
    ASSERT_EQ(rig.read(0x8C00 | STAMP), 3);
    rig.read(0xE000);
    EXPECT_FALSE(rig->irq());
    EXPECT_DOUBLE_EQ(rig->expansion(), -0.003054099799531779 * 3);
}

TEST(Mmc5, RefusesValuesThatWouldIndexOutsideItsTables) {
    Rig rig(EXROM);
    const Bytes good = rig.save_state();
    // Steps back over the last byte and 89 bytes of sound state. If their layout changes, these
    // offsets have to follow, or the loop damages other fields.
    const u64 sound = good.size() - 1 - 89;
    for (const u64 at : {sound + 1 /* duty */, sound + 16 /* step */, sound - 1 /* last CHR offset */}) {
        Bytes bad = good;
        bad[at] = 1;
        EXPECT_NE(failure(rig.load_state(bad)), "") << good.size() - at;
    }
}

} // namespace
} // namespace trevane::test
