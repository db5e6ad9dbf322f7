/*
 * Checks latch boards that differ in which bits and addresses they obey, and one board with
 * registers written in halves and a cycle counter. The table covers the banks; the second test
 * runs the counter at each of its widths.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// Registers of mapper 18 take four bits per write, so 0xFA and 5 make 0x5A. Mapper 72 acts when
// bit 7 (PRG) or bit 6 (CHR) rises: after 0x83, the value 0xC5 raises just bit 6, so CHR becomes 5
// and PRG stays at 3, banks 6 and 7.
TEST(Jaleco, Banks) {
    // clang-format off
    expect_banks({
        {"nibbles", {.mapper = 18, .prg = 1 * MiB}, {{0x8000, 0xFA}, {0x8001, 5}, {0x8FFE, 2}, {0x9001, 1}, {0xA002, 7},
            {0xD003, 0xC}, {0xD002, 1}, {0x9003, 3}, {0xF002, 1}}, {-1, 0x5A, 2, 16, 127}, {0, 7, 0, 0, 0, 0, 0, 0xC1}, "0101"},
        {"RAM on, upper page", {.mapper = 18}, {{0x9002, 1}, {0xF002, 3}}, {0, 0, 0, 0, 31}, {}, "1111"},
        {"both edges", {.mapper = 72}, {{0x8000, 0xCB}}, {6, 7, 30, 31}, chr_8k(11)},
        {"a held bit does nothing", {.mapper = 72}, {{0x8000, 0x83}, {0x8000, 0xC5}}, {6, 7, 30, 31}, chr_8k(5)},
        {"bus conflict", {.mapper = 72}, {{0x8000 + STAMP, 0xC3}}, {0, 1, 30, 31}, chr_8k(0)},
        {"first bank fixed", {.mapper = 92}, {{0x8000, 0x8B}}, {0, 1, 22, 23}, chr_8k(0)},
        {"page", {.mapper = 78}, {{0x8000, 0x9D}}, {10, 11, 30, 31}, chr_8k(9), "1111"},
        {"mirroring by submapper", {.mapper = 78, .submapper = 3}, {}, {}, {}, "0011"},
        {"mirroring by flag", {.mapper = 78, .mirroring = '4'}, {{0x8000, 8}}, {}, {}, "0101"},
        {"submapper over flag", {.mapper = 78, .submapper = 1, .mirroring = '4'}, {}, {}, {}, "0000"},
        {"JF-13", {.mapper = 86}, {{0x6FFF, 0x6E}, {0x7000, 0}}, {-1, 8, 9, 10, 11}, chr_8k(6)},
        {"JF-11", {.mapper = 140}, {{0x7FFF, 0xDC}, {0x8000, 0}}, {-1, 4, 5, 6, 7}, chr_8k(12)},
    });
    // clang-format on
}

TEST(Ss88006, InterruptsWhenTheCountingPartRunsOut) {
    for (const auto [control, count, period] :
         {std::array{1, 0x1234, 0x10000}, {3, 0x234, 0x1000}, {7, 0x34, 0x100}, {15, 4, 0x10}}) {
        Rig rig({.mapper = 18});
        rig.store({{0xE000, 4}, {0xE001, 3}, {0xE002, 2}, {0xE003, 0xF1}, {0xF000, 0}, {0xF001, u8(control)}});
        EXPECT_EQ(rig.cycles_to_irq(), count); // One more than the count, less the write's own cycle.
        rig.write(0xF001, control);
        EXPECT_EQ(rig.cycles_to_irq(), period - 1);

        // The bits above the counting part took no borrow.
        rig.write(0xF001, 1);
        // At the interrupt the counting part has just wrapped to all ones. With four bits
        // counting, 0x1234 has become 0x123F, which the full 16 bits now run down.
        EXPECT_EQ(rig.cycles_to_irq(), 0x1234 | (period - 1));
    }
}

} // namespace
} // namespace trevane::test
