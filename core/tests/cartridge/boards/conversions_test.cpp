/*
 * Checks boards that mix switchable ROM with RAM at unusual addresses, and the timers some of them
 * carry. Every Rig starts from the same small cart, so the cases differ in mapper and writes
 * alone. Bank tables cover the plain registers; the later tests read through the address space to
 * find where ROM and RAM meet, which reads switch banks, and when interrupts come and go.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// 128 KiB make sixteen 8 KiB banks, 0 to 15. No RAM is asked for, yet the battery test below
// expects 8 KiB, which the board itself supplies.
Cart cart(u16 mapper) { return {.mapper = mapper, .prg = 128 * KiB, .prg_ram = 0, .battery = true}; }

// The two mirroring rows each set the bit that the other board uses: 418 gets 0x20 with bit 0
// clear and 557 gets 0x01 with bit 5 clear, so reading the wrong bit fails.
TEST(Conversions, Banks) {
    expect_banks({
        {"table bank", cart(368), {{0x4E22, 6}}, {2, 1, 0, 7, 8}, chr_8k(0)},
        {"data latch", cart(415), {{0x8000, 0x05}}, {5, 12, 13, 14, 15}, chr_8k(0), "0101"},
        {"PRG", cart(418), {{0x8000, 6}, {0x8001, 3}, {0x9FFE, 7}, {0x9FFF, 4}, {0xA001, 5}}, {3, 4, 14, 15}},
        {"mirroring by bit 0", cart(418), {{0x8000, 5}, {0x8001, 0x20}}, {}, {}, "0101"},
        {"mirroring by bit 5", cart(557), {{0x8000, 5}, {0x8001, 0x01}}, {}, {}, "0101"},
        {"bank at $6000", cart(535), {{0xF000, 6}, {0xE000, 1}}, {6, 12, 13, 0, 15}},
        {"power-on", cart(538), {}, {1, 0, 13, 14, 15}, {}, "0101"},
        {"odd bank", cart(538), {{0xC000, 3}, {0xE000, 0}}, {3, 10, 13, 14, 15}},
        {"high bank", cart(538), {{0xDFFF, 9}}, {9, 8, 13, 14, 15}},
        {"latched only", cart(548), {{0x4820, 0}}, {14, 15, 6, 7}},
        {"applied", cart(548), {{0x4828, 0}, {0x5000, 0}}, {6, 7, 6, 7}},
        {"low bank", cart(549), {{0x801C, 0}}, {7, 8, 9, 10, 11}},
        {"past the fixed banks", cart(549), {{0x8024, 0}}, {13, 8, 9, 10, 11}},
        {"power-on", cart(554), {}, {0, 10, 11, 6, 7}, chr_8k(0), "0101"},
    });
}

TEST(Conversions, RomShowsBetweenTheRamBlocks) {
    Rig palthena(cart(539));
    palthena.store({{0xA000, 5}, {0xFFFF, 0}, {0xFFFE, 8}});
    for (const auto& [address, bank] : {std::pair{0x6800, 13}, {0x8400, 12}, {0xA000, 5}, {0xD400, 14}})
        EXPECT_EQ(palthena.prg_bank(address), bank);
    EXPECT_EQ(palthena.nametables(), "0101");

    Rig ks7030(cart(347));
    ks7030.store({{0x8003, 0xFF}, {0x9005, 0xFF}});
    // These ROM pieces are smaller than 8 KiB, so the test reads the number stamped into each 1
    // KiB. At $8000 that is 96, the start of bank 12.
    for (const auto& [address, kib] :
         {std::pair{0x6C00, 23}, {0x7400, 77}, {0x8000, 96}, {0xB400, 109}, {0xC800, 22}, {0xD800, 118}})
        EXPECT_EQ(ks7030.read(address + STAMP), kib);
    EXPECT_EQ(ks7030.nametables(), "0101");
}

TEST(Conversions, RamBlocksFillTheBatteryMemoryInOrder) {
    using Blocks = std::vector<std::pair<u16, u16>>;
    for (const auto& [mapper, blocks] : std::vector<std::pair<u16, Blocks>>{
             {347, {{0x6000, 0x6BFF}, {0xB800, 0xBFFF}, {0xCC00, 0xD7FF}}},
             {535, {{0xB800, 0xD7FF}}},
             {539,
              {{0xC000, 0xD1FF},
               {0x6000, 0x60FF},
               {0x6200, 0x62FF},
               {0x6400, 0x65FF},
               {0x8200, 0x82FF},
               {0xDF00, 0xDFFF}}},
             {548, {{0x6000, 0x7FFF}}},
         }) {
        Rig rig(cart(mapper));
        Bytes written;
        for (const auto& [first, last] : blocks)
            for (u16 address = first; address <= last; ++address) {
                // 256 is no multiple of 251, so neighbouring pages get different bytes and a
                // swapped or misplaced block shows up.
                rig.write(address, written.emplace_back(address % 251));
                ASSERT_EQ(rig.read(address), written.back()) << mapper;
            }
        // The blocks of 539 fill just 0x1800 bytes; the rest of the 8 KiB must still be zero.
        written.resize(8 * KiB);
        EXPECT_TRUE(rig->battery_ram() == written) << mapper;
    }
}

TEST(Ks7010, CertainReadsSwitchBanks) {
    Rig rig(cart(554));
    // $CAB5 and $CAD7 sit next to addresses that switch, and must leave the bank as it was.
    for (const auto& [address, bank] :
         {std::pair{0xFFFC, 15}, {0xCAB5, 15}, {0xCAB6, 13}, {0xCAD6, 5}, {0xEBE2, 8}, {0xCAD7, 8}, {0xEE32, 12}}) {
        rig.read(address);
        EXPECT_EQ(rig.prg_bank(0x6000), bank);
        EXPECT_EQ(rig.chr_bank(0), bank * 8);
    }
}

TEST(Conversions, TimersFireAfterTheirDelayAndRestartFromZero) {
    struct Case {
        u16 mapper;
        Write start, stop;
        i64 delay; ///< The cycle of the starting write counts.
    };
    for (const Case& c : {Case{368, {0x4122, 1}, {0x4122, 0}, 4096},
                          {535, {0xE000, 2}, {0xE000, 0}, 7560},
                          {548, {0x4800, 0}, {0x4804, 0}, 37 * 640}}) {
        Rig rig(cart(c.mapper));
        for (int round = 0; round < 2; ++round) {
            // The limit exceeds the longest delay, 37 * 640 = 23680, so a timer that is still
            // running would be caught. In the second round this also shows that the stop worked.
            EXPECT_EQ(rig.cycles_to_irq(30000), -1) << c.mapper;
            rig.store({c.start});
            EXPECT_EQ(rig.cycles_to_irq(), c.delay - 1) << c.mapper;
            // For 548 the interrupt lasts 640 cycles: it is still up after 639 and gone one later.
            rig.idle(639);
            EXPECT_TRUE(rig->irq());
            rig.idle(1);
            EXPECT_EQ(rig->irq(), c.mapper != 548); // Only this one lets go by itself.
            rig.store({c.stop});
        }
    }
}

TEST(Yung08, ReadsItsLatchBack) {
    Rig rig(cart(368));
    rig.write(0x4122, 0x51);
    // The read is no plain copy: bits 0 and 4 of 0x51 come back, but bit 6 does not.
    EXPECT_EQ(rig.read(0x4F22), 0x9B);
}

} // namespace
} // namespace trevane::test
