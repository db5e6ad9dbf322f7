/*
 * Checks several boards built around one small protection register: $4102 stages a value, $4100
 * loads it, $4101 sets inversion and $4103 makes $4100 count up instead. Banks shows that the
 * loaded value reaches the bank outputs upon a write to ROM space. ProtectionReads looks at the
 * register itself through $4100, where no such write is needed.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// clang-format off
TEST(Txc, Banks) {
    // For mapper 132 the loaded 6 splits into PRG bank 1 from bit 2 and CHR bank 2 from the low
    // two bits.
    expect_banks({
        {"nothing before a ROM write", {.mapper = 132}, {{0x4102, 6}, {0x4100, 0}}, {-1, 0, 1, 2, 3}, chr_8k(0)},
        {"load", {.mapper = 132}, {{0x4102, 6}, {0x4100, 0}, {0x8000, 0}}, {4, 5, 6, 7}, chr_8k(2)},
        {"CHR latch", {.mapper = 36}, {{0x4102, 0x20}, {0x4100, 0}, {0x8000, 0}, {0x4302, 0x15}}, {8, 9, 10, 11}, chr_8k(5)},
        {"inversion is a CHR line", {.mapper = 173}, {{0x4102, 3}, {0x4100, 0}, {0x8000, 0}, {0x4101, 1}}, {}, chr_8k(5)},
        {"power-on", {.mapper = 173}, {}, {}, chr_8k(2)},
        {"load", {.mapper = 136}, {{0x4102, 0x1D}, {0x4100, 0}, {0x8000, 0}}, {4, 5, 6, 7}, chr_8k(5)},
        {"shifted bus", {.mapper = 147}, {{0x4102, 0xCC}, {0x4100, 0}, {0x8000, 0}}, {12, 13, 14, 15}, chr_8k(9)},
        {"reversed bus", {.mapper = 172}, {{0x4102, 0x20}, {0x4100, 0}, {0x8000, 0}}, {}, chr_8k(2), "0101"},
    });
}

TEST(Txc, ProtectionReads) {
    const struct { u16 mapper; std::vector<Write> writes; u8 expected; } cases[] = {
        {132, {{0x4102, 5}, {0x4100, 0}, {0x4101, 1}}, 0xFD},
        {132, {{0x4102, 0x0D}, {0x4101, 1}, {0x4100, 0}}, 0xF2},
        {173, {{0x4102, 7}, {0x4100, 0}, {0x4103, 1}, {0x4100, 0}, {0x4100, 0}}, 0xF1},
        {36, {{0x4102, 0x10}, {0x4100, 0}}, 0xDF},
        {136, {{0x4102, 0x1F}, {0x4100, 0}, {0x4103, 1}, {0x4100, 0}}, 0xD0},
        {147, {{0x4102, 0x54}, {0x4100, 0}}, 0x57},
        {172, {{0x4102, 0x20}, {0x4100, 0}}, 0xDF},
    };
    for (const auto& c : cases) {
        Rig rig({.mapper = c.mapper});
        rig.store(c.writes);
        // Undriven bits read as ones. On mapper 173, 7 counted up twice wraps to 1 and gives 0xF1;
        // on mapper 147 the staged 0x54 returns with its two low bits filled by the bus, as 0x57.
        EXPECT_EQ(rig.read(0x4100, 0xFF), c.expected) << c.mapper;
    }
}
// clang-format on

} // namespace
} // namespace trevane::test
