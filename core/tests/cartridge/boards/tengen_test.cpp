/*
 * Checks the bank modes of mappers 64 and 158 and the two clock sources of their interrupt
 * counter. numbered_registers gives every register a distinct value, so an expected bank number
 * tells which register feeds a window. The interrupt tests count CPU cycles in one mode and rises
 * of A12 in the other.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

/// Register n holds 0x41 + 8n, so that the last eight have bit 7 set.
std::vector<Write> numbered_registers(u8 mode) {
    std::vector<Write> writes;
    for (u8 n = 0; n < 16; ++n) writes.insert(writes.end(), {{0x8000, n}, {0x8001, u8(0x41 + 8 * n)}});
    writes.push_back({0x8000, mode});
    return writes;
}

TEST(Rambo1, Banks) {
    // Register 6 holds 0x41 + 48 = 113, the first PRG bank of the plain row. Register 0 holds 65,
    // and its 2 KiB window drops the lowest bit to show pages 64 and 65.
    const Cart cart = {.mapper = 64, .prg = 2 * MiB}, paged = {.mapper = 158, .chr = 128 * KiB};
    // clang-format off
    expect_banks({
        {"plain", cart, numbered_registers(0x00), {113, 121, 185, 255}, {64, 65, 72, 73, 81, 89, 97, 105}, "0011"},
        {"every mode", cart, numbered_registers(0xE0), {185, 121, 113, 255}, {81, 89, 97, 105, 65, 129, 73, 137}},
        {"mirroring", cart, {{0xA000, 0}}, {}, {}, "0101"},
        {"pages from small banks", paged, numbered_registers(0x20), {}, {65, 1, 73, 9}, "0101"},
        {"pages from large banks", paged, {{0x8001, 0x80}, {0xA000, 0}}, {}, {}, "1100"},
    });
    // clang-format on
}

TEST(Rambo1, CountsEveryFourthCycleAndInterruptsOneLater) {
    // After a write to $C001, a latch other than 0 is loaded with bit 0 set, so 4 and 5 both start
    // from 5.
    for (const auto [latch, first_count] : {std::array{0, 0}, {4, 5}, {5, 5}}) {
        Rig rig({.mapper = 64});
        rig.store({{0xC000, u8(latch)}, {0xE001, 0}, {0xC001, 1}});
        rig.ppu_read(0x1000);                                  // Lines do not count in this mode.
        EXPECT_EQ(rig.cycles_to_irq(), 4 * (first_count + 1)); // The write's own cycle has counted.
        rig.write(0xE000, 0);
        rig.write(0xA001, 0);
        EXPECT_EQ(rig.cycles_to_irq(), 4 * (latch + 1) - 2);
    }
}

TEST(Rambo1, InterruptsTwoCyclesAfterTheLastLine) {
    Rig rig({.mapper = 64});
    rig.store({{0xC000, 2}, {0xC001, 0}, {0xE001, 0}});
    // The latch of 2 is loaded as 3, and three lines leave it at 1. A12 low for two cycles is too
    // short to count; three cycles are enough to bring it to zero.
    for (int line = 0; line < 3; ++line) rig.scanline();
    for (const int low_cycles : {2, 3}) {
        rig.ppu_read(0x0000);
        rig.idle(low_cycles);
        rig.ppu_read(0x1000);
        EXPECT_EQ(rig.cycles_to_irq(100), low_cycles == 3 ? 2 : -1);
    }
}

} // namespace
} // namespace trevane::test
