/*
 * Runs small bank-switching boards, chosen by mapper number, on a simulated cartridge and checks
 * what the CPU and PPU then see. Two tables replay register writes and compare the PRG banks, CHR
 * banks and nametable pages that result. The remaining tests cover what a table of 8 KiB banks
 * can't express: narrower windows, RAM inside the ROM area, reads that leave the bus alone, and
 * interrupt timers counted to the exact cycle. Every case starts from a newly built Rig, so the
 * expected values include the power-on state of registers that a case leaves alone.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

Cart cart(u16 mapper, u8 submapper = 0) { return {.mapper = mapper, .submapper = submapper}; }

/// Which KiB of the ROM shows at each address.
std::vector<int> kib_at(Rig& rig, const std::vector<u16>& addresses) {
    // Addresses have to begin a KiB, since STAMP is added to each. The byte read is the KiB's
    // place in the ROM, so 8 KiB bank n starts at 8n.
    std::vector<int> found;
    for (const u16 address : addresses) found.push_back(rig.read(address + STAMP));
    return found;
}

// clang-format off
TEST(Kaiser, BanksOfTheTimerBoards) {
    // Five PRG numbers start at $6000 and four at $8000. Many values are larger than the bank they
    // select, to show which bits count: 0x0B gives bank 3 on mapper 40. Where 0 is written, the
    // address carries the setting: 0xC077 picks CHR bank 3 and 0xC02A bank 1, both from address
    // bits 1 and 2. On mapper 56 one write to 0xF003 does two things: its 3 makes the selected
    // bank 19, and its clear bit 4 turns the last bank from 31 into 15.
    expect_banks({
        {"no outer latch", cart(40), {{0xE000, 0x0B}, {0xC00A, 0}}, {6, 4, 5, 3, 7}, chr_8k(0), "0011"},
        {"main game", cart(40, 1), {{0xE000, 2}, {0xC077, 0}}, {6, 4, 5, 2, 7}, chr_8k(3), "0011"},
        {"16 KiB game", cart(40, 1), {{0xC02A, 0}, {0xE000, 2}}, {6, 10, 11, 10, 11}, chr_8k(1), "0101"},
        {"32 KiB game", cart(40, 1), {{0xC078, 0}}, {6, 12, 13, 14, 15}},
        {"all three", cart(42), {{0x8000, 0x13}, {0xFFFC, 0x15}, {0xE001, 0}}, {5, 28, 29, 30, 31}, chr_8k(3), "0101"},
        {"bank alone", cart(42, 2), {{0x8001, 0x2A}, {0xE000, 1}, {0x8000, 3}}, {5, 28, 29, 30, 31}, chr_8k(0)},
        {"table bank", cart(43), {{0xCE22, 5}, {0x8022, 1}}, {2, 1, 0, 7, 9}},
        {"bit 0", cart(50), {{0x4020, 0x01}, {0x6020, 8}, {0xC020, 8}}, {15, 8, 9, 4, 11}},
        {"bits 3 and 1", cart(50), {{0x5EFF, 0x1A}}, {15, 8, 9, 9, 11}},
        {"power-on", cart(56), {}, {16, 16, 16, 31}, chr_8k(0)},
        {"low bits alone", cart(56), {{0xE000, 2}, {0xF400, 0x05}}, {16, 21, 16, 31}},
        {"both at once", cart(56), {{0xE000, 1}, {0xF003, 0x03}}, {19, 16, 16, 15}},
        {"CHR", cart(56), {{0xFC01, 0x89}, {0xF800, 1}}, {16, 16, 16, 31}, {0, 9, 2}, "0101"},
        {"CHR pairs", cart(106), {{0x8000, 0x85}, {0x8001, 8}, {0x8004, 0x87}}, {}, {4, 9, 0, 0, 7}},
        {"PRG", cart(106), {{0x8008, 1}, {0x8009, 2}, {0x800A, 0x13}, {0xFFFB, 4}, {0x800C, 0}}, {17, 2, 19, 20}, {}, "0101"},
        {"selected", cart(142), {{0xE000, 4}, {0xF000, 0x16}, {0xE000, 3}, {0xF000, 0x17}, {0xE000, 0}, {0xF000, 1}}, {6, 0, 0, 7, 31}},
        {"latched only", cart(303), {{0x4A44, 0}}, {0, 1, 4, 5}},
        {"applied", cart(303), {{0x4A44, 0}, {0x51FF, 0}, {0x4025, 0}}, {10, 11, 4, 5}, {}, "0101"},
        {"registers", cart(526), {{0x8001, 200}, {0x8009, 5}, {0x800C, 1}}, {0, 5, 0, 31}, {0, 200, 0}},
    });
}

TEST(Kaiser, BanksOfTheOtherBoards) {
    // Several rows end with writes that must miss. The 1s sent to 0x4000 and 0x6100 leave mapper
    // 120 on bank 7, and on mapper 346 address 0xEE37 does nothing while 0xEE36 selects the second
    // half. Mapper 306 is written with 0 throughout, so its banks 8, 5, 11 and 9 come from the
    // address. The 24 and 8 KiB rows show how a small ROM repeats: three banks appear as 0, 1, 1,
    // 2.
    expect_banks({
        {"ROM only", cart(103), {{0x8000, 0x15}, {0xE000, 0}, {0xF000, 0x10}}, {5, 12, 13, 14, 15}, {}, "0101"},
        {"latch", cart(120), {{0x5F00, 0x0F}, {0x4000, 1}, {0x6100, 1}}, {7, 8, 9, 10, 11}},
        {"RAM at $C000", cart(125), {{0x7FFF, 0x13}}, {3, 12, 13, 0, 15}},
        {"fixed banks", cart(302), {{0x9FFF, 1}}, {0, 13, 14, 15}, {}, "0101"},
        {"power-on", cart(304), {}, {4, 0, 1, 2, 3}},
        {"second bank", cart(304), {{0x4027, 0xFF}}, {5, 0, 1, 2, 3}},
        {"power-on", cart(306), {{0xD942, 0}}, {8, 12, 13, 14, 15}, {}, "0101"},
        {"low bank", cart(306), {{0xD957, 0}}, {5, 12, 13, 14, 15}},
        {"limited", cart(306), {{0xDB73, 0}}, {11, 12, 13, 14, 15}},
        {"bit 6 clear", cart(306), {{0xD917, 0}}, {9, 12, 13, 14, 15}},
        {"PRG", cart(307), {{0x8000, 6}, {0x8001, 3}, {0x9FFE, 7}, {0x9FFF, 20}}, {3, 14, 20, 15}, {}, "0000"},
        {"pages", cart(307), {{0x8000, 4}, {0x8001, 1}, {0x8000, 5}, {0x8001, 1}}, {}, {}, "0101"},
        {"both", cart(309), {{0x9FFF, 0x15}, {0xE000, 0}}, {5, 13, 14, 15}, {}, "0101"},
        {"both", cart(312), {{0x6000, 0x0B}, {0x8000, 0}}, {-1, 6, 7, 14, 15}, {}, "0101"},
        {"PRG", cart(326), {{0x8000, 1}, {0xA00F, 2}, {0xC000, 3}, {0xE000, 4}}, {1, 2, 3, 31}, {}, "0011"},
        {"CHR and pages", cart(326), {{0xE011, 77}, {0x8019, 1}, {0x801C, 1}}, {0, 0, 0, 31}, {0, 77}, "0111"},
        {"first half", cart(346), {{0xE0A0, 1}, {0xEE37, 0}}, {0, 1, 2, 3}},
        {"second half", cart(346), {{0xE0A0, 1}, {0xEE36, 0}}, {4, 5, 6, 7}},
        {"latch", cart(521), {{0x5FEF, 3}, {0x5030, 1}}, {6, 7, 30, 31}},
        {"24 KiB", {.mapper = 521, .prg = 24 * KiB}, {}, {0, 1, 1, 2}},
        {"8 KiB", {.mapper = 521, .prg = 8 * KiB}, {}, {0, 0, 0, 0}},
        {"PRG", cart(522), {{0x8000, 6}, {0x8001, 3}, {0x8000, 7}, {0x8001, 4}, {0xA001, 5}}, {30, 3, 4, 0, 31}},
        {"all", cart(525), {{0x8000, 0x1E}, {0x9000, 0}, {0xB001, 9}, {0xB008, 5}}, {14, 15, 30, 31}, {0, 9}, "0101"},
    });
}
// clang-format on

TEST(Kaiser, WindowsSmallerThan8KiB) {
    // The window at $5000 is 2 KiB wide and repeats, so 0x5800 shows KiB 64 again.
    Rig tony(cart(43));
    EXPECT_EQ(kib_at(tony, {0x5000, 0x5400, 0x5800}), (std::vector{64, 65, 64}));

    // Each 2 KiB bank number arrives as two nibbles: 3 and then 1 make 0x13, or 19, which starts
    // at KiB 38. Likewise 5 and 2 make 0x25, or 37, and KiB 74.
    Rig ks7057(cart(302));
    ks7057.store({{0xB000, 0xF3}, {0xB001, 1}, {0xCFFE, 4}, {0xD001, 2}, {0xD000, 5}, {0xE002, 6}, {0xF000, 7}});
    EXPECT_EQ(kib_at(ks7057, {0x8000, 0x8800, 0x9C00, 0x6000, 0x7800}), (std::vector{38, 0, 9, 74, 12}));

    // From $8000 up, the 2 KiB banks run backwards from 15 to 0, while the two KiB inside each
    // keep their order: $8000 shows KiB 30 and $FC00 shows KiB 1.
    Rig reversed(cart(305));
    reversed.store({{0x8800, 20}, {0x9FFF, 33}, {0xA000, 1}});
    EXPECT_EQ(kib_at(reversed, {0x6000, 0x6800, 0x7C00, 0x8000, 0xFC00}), (std::vector{0, 40, 67, 30, 1}));

    Rig halves(cart(307));
    EXPECT_EQ(kib_at(halves, {0x7000, 0xAC00}), (std::vector{60, 115}));
}

TEST(Kaiser, EveryRamAddressHasItsOwnByte) {
    using Blocks = std::vector<std::pair<u16, u16>>;
    // All blocks are filled before the first is read back, so two addresses sharing a byte would
    // show up. Since 251 is odd, addresses a power of two apart get different values, and none is
    // 0xFF, which the ROM just past each block returns. The u16 loops end only because no block
    // reaches 0xFFFF.
    for (const auto& [mapper, blocks] : std::vector<std::pair<u16, Blocks>>{
             {56, {{0x6000, 0x7FFF}}},
             {103, {{0x6000, 0x7FFF}, {0xB800, 0xD7FF}}},
             {125, {{0xC000, 0xDFFF}}},
             {307, {{0x6000, 0x6FFF}, {0xB000, 0xBFFF}}},
             {522, {{0xC000, 0xDFFF}}},
         }) {
        Rig rig(Cart{.mapper = mapper, .prg_ram = 0});
        for (const auto& [first, last] : blocks)
            for (u16 address = first; address <= last; ++address) rig.write(address, address % 251);
        for (const auto& [first, last] : blocks) {
            for (u16 address = first; address <= last; ++address)
                ASSERT_EQ(rig.read(address), address % 251) << mapper;
            EXPECT_EQ(rig.read(last + 1), 0xFF) << mapper;
        }
    }
}

TEST(DokiDoki103, HiddenRamStillTakesWrites) {
    Rig rig(cart(103));
    rig.store({{0xF000, 0x10}, {0x6000, 1}, {0xB800, 2}});
    // The AND is 0xFF only if both windows show ROM.
    EXPECT_EQ(rig.read(0x6000) & rig.read(0xB800), 0xFF);
    rig.write(0xF000, 0);
    EXPECT_EQ(rig.read(0x6000), 1);
    EXPECT_EQ(rig.read(0xB800), 2);
}

TEST(Board09034A, DrivesTwentyAddressesHigh) {
    Rig rig(cart(304));
    // 0x4042 to 0x4055 are the twenty; the outer two addresses are their neighbours.
    for (const auto& [address, value] : {std::pair{0x4041, 0}, {0x4042, 0xFF}, {0x4055, 0xFF}, {0x4056, 0}})
        EXPECT_EQ(rig.read(address), value);
}

TEST(Kaiser, AMissingRomLeavesTheBusAlone) {
    for (const auto& [mapper, address] : {std::pair<u16, u16>{42, 0x6000}, {305, 0x8000}, {521, 0xC000}})
        EXPECT_EQ(Rig(Cart{.mapper = mapper, .prg = 0}).read(address, 0x5A), 0x5A) << mapper;
}

TEST(Kaiser, TimersFireAfterTheirDelayAndStartAfresh) {
    // Longer than a 16-bit counter takes to come round, so a line still high after it counts as
    // held until stopped.
    constexpr u64 HELD = 70000;
    struct Case {
        u16 mapper;
        std::vector<Write> start;
        Write stop;
        i64 delay; ///< The cycle of the starting write counts.
        u64 high;
    };
    // Delays follow from the loaded count. Mapper 142 takes the nibbles 4, 3, 2 and 0xE as 0xE234
    // and fires on overflow, 0x1DCC cycles later. Mapper 303 counts 0x1234 down and needs one
    // cycle more.
    for (const Case& c : std::vector<Case>{
             {40, {{0xA000, 0}}, {0x8000, 0}, 4096, 4096},
             {42, {{0xE002, 2}}, {0xE002, 0}, 24576, 8192},
             {43, {{0x8F22, 1}}, {0x4122, 0}, 4096, HELD},
             {50, {{0x4120, 1}}, {0x4120, 0}, 4096, 4096},
             {56, {{0xB000, 0xF}, {0xC000, 2}}, {0xC000, 0}, 0x1000, HELD},
             {106, {{0x800E, 0x00}, {0x800F, 0xFE}}, {0x800D, 0}, 0xFFFF - 0xFE04, HELD},
             {142,
              {{0x8000, 0xF4}, {0x9000, 3}, {0xA000, 2}, {0xB000, 0xE}, {0xC000, 2}},
              {0xC000, 0},
              0x1DCC,
              HELD},
             {303, {{0x4020, 0x34}, {0x4021, 0x12}, {0x4022, 2}}, {0x4022, 0}, 0x1235, HELD},
         }) {
        SCOPED_TRACE(c.mapper);
        Rig rig(cart(c.mapper));
        for (int round = 0; round < 2; ++round) {
            EXPECT_EQ(rig.cycles_to_irq(HELD), -1);
            rig.store(c.start);
            EXPECT_EQ(rig.cycles_to_irq(), c.delay - 1);
            rig.idle(c.high - 1);
            EXPECT_TRUE(rig->irq());
            rig.idle(1);
            EXPECT_EQ(rig->irq(), c.high == HELD);
            // A line that fell by itself is awaited again, so the stopping write always meets a
            // raised line. The second round then proves that it lowered the line, halted the timer
            // and left no partial count.
            rig.cycles_to_irq();
            rig.write(c.stop.address, c.stop.value);
        }
    }
}

TEST(Kaiser42, Submapper2HasNoTimer) {
    Rig rig(cart(42, 2));
    rig.write(0xE002, 2);
    EXPECT_EQ(rig.cycles_to_irq(40000), -1);
}

TEST(Kaiser303, StatusReadAcknowledgesAndOnlyARepeatingTimerGoesOn) {
    for (const bool repeat : {false, true}) {
        Rig rig(cart(303));
        rig.store({{0x4020, 99}, {0x4022, u8(2 | repeat)}});
        rig.cycles_to_irq();
        // Only bit 0 is driven; the other bits come from the bus value passed in. The first read
        // reports the interrupt and clears it, so the second returns 0 there.
        EXPECT_EQ(rig.read(0x4030, 0x40), 0x41);
        EXPECT_EQ(rig.read(0x4030, 0x41), 0x40);
        // The period is 100 cycles, of which the two status reads have used two.
        EXPECT_EQ(rig.cycles_to_irq(1000), repeat ? 98 : -1);
        rig.write(0x4022, 2);
        EXPECT_EQ(rig->irq(), repeat);
    }
}

TEST(Ks7032, ReloadsOnOverflowAndRunsOnWhenAcknowledged) {
    Rig rig(cart(142));
    // The two low nibbles stay 0, so the counter reloads with 0xFF00 and overflows every 256
    // cycles. Ten idle cycles and the acknowledging write have already used 11 of them.
    rig.store({{0xA000, 0xF}, {0xB000, 0xF}, {0xC000, 2}});
    rig.cycles_to_irq();
    rig.idle(10);
    rig.write(0xD000, 0);
    EXPECT_EQ(rig.cycles_to_irq(), 256 - 11);
}

TEST(Board526, CounterRunsFromPowerOnAndCanOnlyBeCleared) {
    Rig rig(cart(526));
    EXPECT_EQ(rig.cycles_to_irq(), 4096);
    for (const u16 clear : {0x800D, 0x800F}) {
        // The even address below each clearing one must leave the line high.
        rig.write(clear - 1, 0);
        EXPECT_TRUE(rig->irq());
        rig.write(clear, 0);
        EXPECT_EQ(rig.cycles_to_irq(), 4095);
    }
}

TEST(Kaiser, AStateCannotMoveAFixedBank) {
    for (const u16 mapper : {521, 522}) {
        Rig rig(cart(mapper));
        Bytes state = rig.save_state();
        state.back() ^= 0x80;
        EXPECT_NE(failure(rig.load_state(state)), "") << mapper;
    }
}

} // namespace
} // namespace trevane::test
