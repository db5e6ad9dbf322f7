/*
 * Tests what the cartridge boards have in common: shared memory bytes, bank mapping, the saved
 * record, battery images and the outer banks around a hosted chip. Several tests go through a rig
 * that reads and writes at console addresses and saves or loads the state; a call through its
 * arrow reaches the cartridge itself.
 */
#include <gtest/gtest.h>

#include "cartridge/outer_banks.hpp"
#include "support/rig.hpp"

namespace trevane::cartridge {
namespace {

using namespace test;
using Offsets = std::array<u64, 4>;

TEST(Memory, CopiesShareTheirBytesUntilOneIsWritten) {
    const Memory rom(Bytes{1, 2, 3});
    Memory flash = rom;
    EXPECT_EQ(flash.view().data(), rom.view().data());
    // Addresses wrap at the length: 4 % 3 = 1.
    flash.write(4, 9);
    EXPECT_EQ(flash.to_bytes(), (Bytes{1, 9, 3}));
    EXPECT_EQ(rom.to_bytes(), (Bytes{1, 2, 3}));
}

TEST(Banked, BanksWrapAndCountBackFromTheEnd) {
    Banked b(make_image({.prg = 48 * KiB}), 12);
    // Bank 4 of three 16 KiB banks wraps to 1, at 16 KiB; -1 is the last, at 32 KiB.
    b.map_prg_16_16(4, -1);
    b.map_prg(1, 4, 0);
    EXPECT_EQ(b.prg_offsets, (Offsets{16 * KiB, 24 * KiB, 32 * KiB, 40 * KiB}));
    EXPECT_EQ(Banked(make_image({.prg = 3000}), 12).prg.size(), 6000);
}

TEST(Banked, OddSizedRamDoesNotAlias) {
    Rig rig({.prg_ram = 2048, .prg_nvram = 512});
    for (u16 page = 0; page < 8; ++page) rig.write(0x6000 + page * 0x100, page);
    // The RAM repeats every 2 KiB. Wrapped at 2048 + 512 = 2560 bytes, page 10 would read 0 where
    // 2 is due.
    for (u16 page = 0; page < 16; ++page) EXPECT_EQ(rig.read(0x6000 + page * 0x100), page % 8);
}

// Numbers are eight bytes, low byte first: the cycle length 12 at the start and, further on, the
// offsets of four 8 KiB PRG banks and eight 1 KiB CHR banks.
TEST(Banked, RecordLeavesOutTheRomAndKeepsItsMemoriesLengths) {
    Rig rig({.prg_ram = 0, .mirroring = 'V'});
    // clang-format off
    Bytes expected = {12, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0,  0,  1,  0, 0, 0, 0, 0, 0, 0, 0,
                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  0};
    // clang-format on
    for (const u8 page : {0x00, 0x20, 0x40, 0x60, 0x00, 0x04, 0x08, 0x0C, 0x10, 0x14, 0x18, 0x1C})
        expected.insert(expected.end(), {0, page, 0, 0, 0, 0, 0, 0});
    expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(rig.save_state(), expected);

    EXPECT_FALSE(rig.load_state(Rig({.prg_ram = 8 * KiB}).save_state()));
    // A refused record must leave the state as it was.
    EXPECT_EQ(rig.save_state(), expected);
}

TEST(Banked, LeavesOutAnEmptyRomWhereTheImageHasNoneEither) {
    // The PRG follows the 8-byte cycle length: absent is a tag of 0, present a tag of 1 and a count.
    Rig rig({.prg = 0, .chr = 8 * KiB});
    const Bytes state = rig.save_state();
    EXPECT_EQ(state[8], 0);
    EXPECT_EQ(rig->save_state()[8], 1) << "outside a save, every memory is written";

    Bytes present = state;
    // A tag of 1 with a count of 0 is the same empty memory in the longer form. It loads, but the
    // next save writes the short form.
    present[8] = 1;
    present.insert(present.begin() + 9, 8, 0);
    EXPECT_EQ(failure(rig.load_state(present)), "");
    EXPECT_EQ(rig.save_state(), state);

    // Mapper 351 keeps its CHR ROM, here none, right after a record of the same length as a plain board's.
    Rig plain({.prg = 32 * KiB, .chr = 0}), techline({.mapper = 351, .prg = 32 * KiB, .chr = 0});
    EXPECT_EQ(techline.save_state().at(plain.save_state().size()), 0);
    EXPECT_EQ(techline->save_state().at(plain->save_state().size()), 1);
}

TEST(Cartridge, TakesOnlyABatteryImageOfItsOwnLength) {
    Rig rig({.battery = true});
    EXPECT_FALSE(rig->restore_battery(Bytes(8191, 7)));
    EXPECT_EQ(rig.read(0x6000), 0);
    EXPECT_TRUE(rig->restore_battery(Bytes(8192, 7)));
    EXPECT_EQ(rig.read(0x7FFF), 7);
    // Without the battery flag even the right length is refused.
    EXPECT_FALSE(Rig(Cart{})->restore_battery(Bytes(8192)));
}

TEST(OuterBanks, ConfineAHostedChip) {
    using multiasic::Host;
    const struct {
        Host host;
        u64 inner, prg_bank, chr_bank;
    } cases[] = {
        {{Host::Hsk007{.mode_register = 1, .outer = 0x08}}, 0x95, 0x35, 0x115},
        {{Host::Hsk007{.submapper = 1, .mode_register = 6, .outer = 0x48, .jy = true}}, 0x05, 0x45, 0x305},
        {{Host::Techline351{{0x84, 0x08, 0x90}}}, 0xFF, 0x07, 0x10F},
        {{Host::Techline351{{0xC0, 0x64, 0x44}}}, 0x15, 0x35, 0x195},
        {{Host::Mindkids446{.mask = 0xF0, .outer = 0x130, .flags = 0x30, .chr_outer = 8}}, 0x27, 0x137, 0x47},
        {{Host::Mindkids446{.submapper = 2, .mask = 0xF0, .outer = 0x130}}, 0x27, 0x120, 0x27},
    };
    for (const auto& c : cases) {
        // In the fifth case the mask 0xF0 leaves the inner bank its low four bits: 0x27 gives 0x07
        // | 0x130 = 0x137.
        EXPECT_EQ(c.host.prg_bank(c.inner, 3), c.prg_bank);
        EXPECT_EQ(c.host.chr_bank(c.inner), c.chr_bank);
    }
}

} // namespace
} // namespace trevane::cartridge
