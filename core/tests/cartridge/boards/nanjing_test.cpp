/*
 * Drives mappers 162, 163, 164 and 558 through a Rig, which stands in for the console's buses. A
 * table of register writes is matched against the PRG banks that result; further tests check a
 * feedback bit, pattern fetches steered by nametable fetches, and a save kept in a serial EEPROM.
 * SavePort holds one board's line assignment, and its write and read both go through send and
 * clock.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

Cart nanjing(u16 mapper) { return {.mapper = mapper, .prg = 2 * MiB, .chr = 0}; }

std::vector<int> prg_32k(int bank) { return {4 * bank, 4 * bank + 1, 4 * bank + 2, 4 * bank + 3}; }

// clang-format off
TEST(Nanjing, Banks) {
    // Where data lines are swapped, D0 and D1 trade places: 9 becomes 10 and 1 becomes 2, so the
    // second row selects 2 * 16 + 10 = 42.
    expect_banks({
        {"power-on", nanjing(163), {}, prg_32k(3)},
        {"swapped data lines", nanjing(163), {{0x5300, 5}, {0x5000, 9}, {0x5200, 1}}, prg_32k(42)},
        {"power-on", nanjing(162), {}, prg_32k(2)},
        {"A15 from $5100", nanjing(162), {{0x5300, 4}, {0x5000, 4}, {0x5100, 2}, {0x5200, 1}}, prg_32k(21)},
        {"A15 from $5000", nanjing(162), {{0x5300, 5}, {0x5000, 6}, {0x5100, 2}}, prg_32k(6)},
        {"power-on", nanjing(164), {}, {0, 1, 62, 63}, {}, "0101"},
        {"UNROM", nanjing(164), {{0x5000, 0x63}, {0x5100, 1}}, {102, 103, 124, 125}},
        {"32 KiB", nanjing(164), {{0x5000, 0x13}, {0x5100, 1}}, prg_32k(19), {}, "0011"},
        {"swapped data lines", nanjing(558), {{0x5300, 4}, {0x5000, 1}, {0x5500, 2}}, prg_32k(18)},
    });
}
// clang-format on

TEST(Nanjing, FeedbackBitIsSetAndToggled) {
    Rig rig(nanjing(163));
    rig.write(0x5100, 4);
    EXPECT_EQ(rig.read(0x5500, 0xFF), 0xFB);
    rig.write(0x5101, 1);
    EXPECT_EQ(rig.read(0x5500), 4);
}

TEST(Nanjing, PatternsFollowTheNametableFetch) {
    for (const auto& [mapper, lands_at] : {std::pair<u16, u16>{163, 0x1010}, {164, 0x1018}, {558, 0x0010}}) {
        Rig rig(nanjing(mapper));
        rig.ppu_write(lands_at, 0x5A);
        rig.write(0x5000, 0x80);
        rig.ppu_read(0x2201);
        rig.ppu_read(0x2000); // A13 has not fallen in between
        EXPECT_EQ(rig.ppu_read(0x0010), 0x5A) << mapper;
    }
}

/// A game's routines for the EEPROM behind $5200 and $5500.
struct SavePort {
    u16 mapper;
    u8 cs, clk, di;
    bool inverted;

    // The data line is set while the clock is low and held as it rises, because the EEPROM samples
    // on the rising edge.
    void clock(Rig& rig, bool data) const {
        const u8 lines = cs | (data ? di : 0);
        rig.store({{0x5200, lines}, {0x5200, u8(lines | clk)}});
    }

    // Dropping chip select first ends the previous command. Bits leave highest first, since count
    // is already decremented when it serves as the index.
    void send(Rig& rig, u32 bits, int count) const {
        rig.write(0x5200, 0);
        while (count-- > 0) clock(rig, bit(bits, count));
    }

    void write(Rig& rig, u16 address, u8 value) const {
        // Without this enabling command (start bit, opcode 00, address bits beginning with 11) the
        // EEPROM would ignore the write that follows.
        send(rig, 0b1'00'110000000, 12);
        send(rig, (0b1'01 << 9 | address) << 8 | value, 20);
        rig.write(0x5200, 0);
    }

    u8 read(Rig& rig, u16 address) const {
        send(rig, 0b1'10 << 9 | address, 12);
        u8 value = 0;
        for (int i = 0; i < 8; ++i) {
            clock(rig, false);
            value = value << 1 | (bit(rig.read(0x5500), 2) != inverted);
        }
        return value;
    }
};

TEST(Nanjing, AnEepromSaveSurvivesAReload) {
    for (const SavePort port : {SavePort{164, 0x10, 0x04, 0x01, true}, SavePort{558, 0x04, 0x01, 0x02, false}}) {
        Rig today(nanjing(port.mapper)), tomorrow(nanjing(port.mapper));
        port.write(today, 0x123, 0x4D);
        const Bytes save = today->battery_ram().value();
        EXPECT_EQ(save.size(), 512u);
        ASSERT_TRUE(tomorrow->restore_battery(save));
        EXPECT_EQ(port.read(tomorrow, 0x123), 0x4D) << port.mapper;
        // 0x023 differs from 0x123 only in the ninth address bit, so the erased value shows that
        // this bit reaches the chip.
        EXPECT_EQ(port.read(tomorrow, 0x023), 0xFF) << port.mapper;
    }
}

} // namespace
} // namespace trevane::test
