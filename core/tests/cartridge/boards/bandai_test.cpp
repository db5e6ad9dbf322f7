/*
 * Checks the Bandai boards: which banks and mirroring a list of writes selects, the lines that
 * input ports drive, the counter interrupt, and what a battery image preserves. The EEPROM test
 * acts as a game would, moving clock and data bit by bit through registers and reading the answer
 * at $6000. It stores bytes in one cartridge and fetches them from a second that got nothing but
 * the battery image.
 */
#include <algorithm>
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// The same 0x9A gives mapper 70 the 16 KiB bank 9, which is 18 and 19 in 8 KiB banks; mapper 152
// takes the top bit as the nametable page, which leaves bank 1, so 2 and 3.
TEST(Bandai, Banks) {
    // The low four address bits pick the register: 8 for PRG, 0 and 7 for CHR, 9 for mirroring.
    // Two writes below $8000 and two above it show which range a chip answers in.
    const std::vector<Write> both_ranges = {{0x6008, 1}, {0x7FF0, 9}, {0x8007, 200}, {0xFFF9, 3}};
    // clang-format off
    expect_banks({
        {"either chip", {.mapper = 16}, both_ranges, {2, 3, 30, 31}, {9, 0, 0, 0, 0, 0, 0, 200}, "1111"},
        {"FCG", {.mapper = 16, .submapper = 4}, both_ranges, {-1, 2, 3, 30, 31}, {9, 0, 0, 0, 0, 0, 0, 0}, "0011"},
        {"LZ93D50", {.mapper = 16, .submapper = 5}, both_ranges, {-1, 0, 0, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 200}, "1111"},
        {"24C01 board", {.mapper = 159}, both_ranges, {0, 0, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 200}},
        {"Datach", {.mapper = 157}, {{0x8000, 9}, {0x8008, 0x13}}, {6, 7, 30, 31}, chr_8k(0)},
        {"lower half", {.mapper = 153, .prg = 512 * KiB}, {{0x8004, 1}}, {0, 1, 30, 31}, chr_8k(0)},
        {"upper half", {.mapper = 153, .prg = 512 * KiB}, {{0x8008, 2}, {0x8003, 1}}, {36, 37, 62, 63}, chr_8k(0)},
        {"latch", {.mapper = 70}, {{0x8000, 0x9A}}, {18, 19, 30, 31}, chr_8k(10), "0011"},
        {"latch with page", {.mapper = 152}, {{0x8000, 0x9A}}, {2, 3, 30, 31}, chr_8k(10), "1111"},
        {"bus conflict", {.mapper = 152}, {{0x8400 + STAMP, 0xFF}}, {0, 1, 30, 31}, chr_8k(1), "0000"},
        {"Oeka Kids", {.mapper = 96}, {{0x8000, 0x0E}}, {8, 9, 10, 11}},
        {"internal ROM", {.mapper = 188}, {{0xC000, 0x1A}}, {4, 5, 14, 15}, chr_8k(0), "0101"},
        {"song ROM", {.mapper = 188}, {{0xC000, 0x22}}, {20, 21, 14, 15}, {}, "0011"},
        {"empty slot", {.mapper = 188, .prg = 128 * KiB}, {{0xC000, 0x02}}, {-1, -1, 14, 15}},
    });
    // clang-format on
}

TEST(Bandai, InputPortsDriveOnlyTheirOwnLines) {
    for (const auto [mapper, on_low_bus, on_high_bus] :
         {std::array{16, 0x10, 0xFF}, {157, 0x10, 0xF7}, {188, 3, 0xFB}}) {
        Rig rig({.mapper = u16(mapper)});
        // A bit that reads 1 on an all-zero bus is driven high, and one that reads 0 on an
        // all-ones bus is driven low. Mapper 157 thus drives bit 4 high and bit 3 low.
        EXPECT_EQ(rig.read(0x6000, 0x00), on_low_bus) << mapper;
        EXPECT_EQ(rig.read(0x7FFF, 0xFF), on_high_bus) << mapper;
    }
}

TEST(BandaiFcg, InterruptsAsTheCounterPassesZero) {
    for (const u8 submapper : {0, 4, 5}) {
        Rig rig({.mapper = 16, .submapper = submapper});
        const auto write = [&](u8 index, u8 value) {
            rig.write((submapper == 4 ? 0x6000 : 0x8000) + index, value);
        };
        write(11, 0x34);
        write(12, 0x02);
        write(10, 1);
        EXPECT_EQ(rig.cycles_to_irq(), 0x234); // One more than the count, less the write's own cycle.
        write(10, 1);
        // The others count on from 0xFFFF, where passing zero left them.
        EXPECT_EQ(rig.cycles_to_irq(), submapper == 5 ? 0x234 : 0xFFFF); // Only the LZ93D50 has a latch.
        write(10, 0);
        EXPECT_EQ(rig.cycles_to_irq(), -1);
    }
}

/// A game's EEPROM driver.
struct Driver {
    Rig& rig;
    bool device_code; ///< A 24C02 wants one before the cell address.
    bool second_chip; ///< The Datach game's own, with its clock in a CHR register.

    void lines(bool clock, u8 data) {
        // The second chip's clock and data lie in different registers, so the clock falls before
        // the data changes and rises after it: data moving under a high clock would mean a start
        // or a stop.
        if (second_chip && !clock) rig.write(0x8000, 0);
        rig.write(0x800D, data | (clock && !second_chip) << 5);
        if (second_chip && clock) rig.write(0x8000, 8);
    }
    void move_data_under_clock(u8 from, u8 to) {
        lines(false, from);
        lines(true, from);
        lines(true, to);
    }
    void start() { move_data_under_clock(HIGH, LOW); }
    void stop() { move_data_under_clock(LOW, HIGH); }
    bool pulse(u8 data) {
        lines(false, data);
        lines(true, data);
        return bit(rig.read(0x6000), 4);
    }
    void send(u8 byte) {
        for (int i = 7; i >= 0; --i) pulse(bit(byte, i) ? HIGH : LOW);
        // The ninth pulse leaves the line to the chip, which pulls it low to acknowledge.
        EXPECT_FALSE(pulse(RELEASED)) << "no acknowledge";
    }
    void open(u8 cell, bool reading) {
        start();
        // The 24C01 takes a 7-bit cell address and the read bit in one byte: cell 0x24 is sent as
        // 0x48 for writing.
        if (!device_code) return send(cell << 1 | reading);
        send(0xA0);
        send(cell);
        if (!reading) return;
        // A second start turns to reading at the cell address just sent.
        start();
        send(0xA1);
    }

    void write(u8 cell, const Bytes& bytes) {
        open(cell, false);
        for (const u8 byte : bytes) send(byte);
        stop();
    }
    Bytes read(u8 cell, u64 count) {
        open(cell, true);
        Bytes bytes(count);
        for (u8& byte : bytes) {
            for (int i = 0; i < 8; ++i) byte = byte << 1 | pulse(RELEASED);
            // LOW acknowledges a byte and asks for the next; HIGH after the last makes the chip
            // let go of the line, so that the stop can be sent.
            pulse(&byte == &bytes.back() ? HIGH : LOW);
        }
        stop();
        return bytes;
    }

    static constexpr u8 LOW = 0x00, HIGH = 0x40, RELEASED = 0x80;
};

TEST(BandaiFcg, AnEepromSaveComesBackFromTheBatteryImageAlone) {
    struct Case {
        const char* name;
        Cart cart;
        u64 image_size;
        bool device_code = true;
        bool second_chip = false;
    };
    const Bytes save = {0xC5, 0x01, 0xFE, 0x3A};
    for (const Case& c : {
             Case{"as an old header has it",
                  {.mapper = 16, .prg_ram = 0, .prg_nvram = 8 * KiB, .battery = true},
                  256},
             Case{"no battery flag", {.mapper = 16}, 256},
             Case{"LZ93D50", {.mapper = 16, .submapper = 5, .prg_nvram = 256}, 256},
             Case{"another submapper", {.mapper = 16, .submapper = 2, .prg_nvram = 256}, 256},
             Case{"24C01", {.mapper = 159}, 128, false},
             Case{"Datach alone", {.mapper = 157}, 256},
             Case{"Datach, base unit", {.mapper = 157, .prg_nvram = 128}, 384},
             Case{"Datach, game", {.mapper = 157, .prg_nvram = 128}, 384, false, true},
         }) {
        SCOPED_TRACE(c.name);
        Rig rig(c.cart), next_day(c.cart);
        Driver{rig, c.device_code, c.second_chip}.write(0x24, save);

        Bytes expected(c.image_size);
        // With two chips the image holds the base unit's 256 bytes, then the game's 128, so cell
        // 0x24 of the game's chip is at 292.
        std::ranges::copy(save, expected.begin() + (c.second_chip ? 256 : 0) + 0x24);
        ASSERT_EQ(rig->battery_ram(), expected);

        ASSERT_TRUE(next_day->restore_battery(*rig->battery_ram()));
        EXPECT_EQ((Driver{next_day, c.device_code, c.second_chip}.read(0x24, save.size())), save);
    }
}

TEST(BandaiFcg, TheRamBoardSavesItsRam) {
    Rig rig({.mapper = 153, .battery = true});
    // Bit 5 of $800D enables the RAM: the 7 is stored, the 9 is lost, and the read below returns
    // the bus value 0x55.
    rig.store({{0x800D, 0x20}, {0x6008, 7}, {0x800D, 0}, {0x6008, 9}});
    EXPECT_EQ(rig.read(0x6008, 0x55), 0x55);
    EXPECT_EQ(rig->battery_ram().value().at(8), 7);
}

TEST(OekaKids, BanksPatternsByTheFirstNametableAddress) {
    Rig rig({.mapper = 96, .chr = 0});
    for (u8 page = 0; page < 8; ++page) {
        rig.write(0x8000, page & 4);
        rig.ppu_read(0x2000 | (page & 3) << 8);
        rig.ppu_read(0x23C0); // The attribute fetch that follows leaves the latch alone.
        rig.ppu_write(0x0010, 10 + page);
    }
    // Bits 8 and 9 of $2D00 give 1; with the 4 written last that is page 5, which holds 15. The
    // upper pattern half stays on the last page of the same four, here 7.
    rig.ppu_read(0x2D00);
    EXPECT_EQ(rig.ppu_read(0x0010), 15);
    EXPECT_EQ(rig.ppu_read(0x1010), 17);
    rig.write(0x8000, 0);
    EXPECT_EQ(rig.ppu_read(0x0010), 11);
    EXPECT_EQ(rig.ppu_read(0x1010), 13);
}

} // namespace
} // namespace trevane::test
