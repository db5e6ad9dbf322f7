/*
 * Checks PRG and CHR banking, mirroring and protection reads on a family of simple boards. Many of
 * them hide their registers behind an index at $4100 and a data port at $6101, which file fills in
 * order; the others latch one value directly. Banks compares the mapping after the writes, and
 * ProtectionReads compares what comes back over a known bus value.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

/// Fills the register file from register 0 on.
std::vector<Write> file(std::initializer_list<u8> values) {
    std::vector<Write> writes;
    // Two writes are stored per value, so half the current size is the number of the next
    // register.
    for (const u8 value : values) writes.insert(writes.end(), {{0x4100, u8(writes.size() / 2)}, {0x6101, value}});
    return writes;
}

// clang-format off
TEST(Sachen, Banks) {
    // In the first row register 4 supplies the upper CHR bits: 1 * 8 + 1 is 2 KiB bank 9, hence 1
    // KiB pages 18 and 19. On mapper 148 the ROM byte 0x0C masks 0x0F, leaving PRG 1 and CHR 4.
    expect_banks({
        {"2 KiB", {.mapper = 138}, file({1, 2, 3, 4, 1, 5, 0, 4}), {-1, 20, 21, 22, 23}, {18, 19, 20, 21, 22, 23, 24, 25}, "0111"},
        {"4 KiB", {.mapper = 141}, file({1, 2, 3, 4, 0, 0, 0, 2}), {}, {4, 5, 10, 11, 12, 13, 18, 19}, "0011"},
        {"8 KiB, simple", {.mapper = 139}, file({1, 2, 3, 4, 2, 0, 0, 7}), {}, chr_8k(17), "0101"},
        {"8259D", {.mapper = 137}, file({1, 2, 3, 4, 5, 1, 1, 2}), {4, 5, 6, 7}, {1, 18, 3, 28, 252, 253, 254, 255}, "0101"},
        {"8259D, simple", {.mapper = 137}, file({1, 2, 3, 4, 0, 0, 0, 3}), {}, {1, 1, 1, 1}, "0011"},
        {"power-on", {.mapper = 150}, {}, {0, 1, 2, 3}, chr_8k(0), "0001"},
        {"74LS374N", {.mapper = 150}, file({0, 0, 1, 0, 1, 6, 2, 7}), {8, 9, 10, 11}, chr_8k(6), "1111"},
        {"74LS374N", {.mapper = 243}, file({0, 0, 1, 0, 1, 0, 2, 4}), {}, chr_8k(11), "0101"},
        {"latch", {.mapper = 133}, {{0x4100, 6}, {0x4200, 0}, {0x8000, 0}}, {4, 5, 6, 7}, chr_8k(2)},
        {"latch", {.mapper = 145}, {{0x4100, 0x87}}, {0, 1, 2, 3}, chr_8k(1)},
        {"bus conflict with $0C", {.mapper = 148}, {{0xB000 | STAMP, 0x0F}}, {4, 5, 6, 7}, chr_8k(4)},
        {"latch", {.mapper = 149}, {{0x8000, 0x80}, {0x4100, 0}}, {}, chr_8k(1)},
        {"latch", {.mapper = 533}, {{0x8000, 0x30}}, {}, chr_8k(1)},
    });
}
// clang-format on

TEST(Sachen, ProtectionReads) {
    const struct {
        u16 mapper;
        std::vector<Write> writes;
        u16 address;
        u8 expected;
    } cases[] = {
        {150, file({0, 0, 0, 5}), 0x4101, 0xAD},
        {138, file({0, 0, 0, 5}), 0x4101, 0xAA},
        {143, {}, 0x4153, 0xAC},
        {533, {{0x8000, 0x30}}, 0xE123, 0xF3},
        {553, {}, 0xA000, 0x3A},
        {553, {}, 0xC000, 0xFF},
    };
    for (const auto& c : cases) {
        Rig rig({.mapper = c.mapper});
        rig.store(c.writes);
        // Bits that a board does not drive keep the 0xAA on the bus: mapper 150 replaces the low
        // three with 5 and returns 0xAD, while mapper 138 drives nothing.
        EXPECT_EQ(rig.read(c.address, 0xAA), c.expected) << c.mapper;
    }
}

} // namespace
} // namespace trevane::test
