/*
 * Checks cartridge boards that hold several mapper chips behind one set of outer registers: which
 * banks appear, whose interrupt gets through, and what outlives a chip switch, a reset, a save or
 * a state load. The bank tests hand tables to expect_banks; a row gives a cart, writes in order,
 * then the expected PRG banks in 8 KiB units, CHR banks in 1 KiB units and the nametable layout.
 * The other tests drive a Rig or a System directly. Two of them walk through TOURS, so a further
 * chip is covered there once its writes are entered.
 */
#include <gtest/gtest.h>

#include "state/container.hpp"
#include "support/rig.hpp"
#include "support/storm.hpp"

namespace trevane::test {
namespace {

using Writes = std::vector<Write>;

// At 4 MiB there are 512 PRG banks of 8 KiB, and at 1 MiB there are 1024 CHR banks of 1 KiB, so
// the outer bank bits show in the expected numbers instead of wrapping away.
Cart large(u16 mapper, u8 submapper = 0) { return {mapper, submapper, 4 * MiB, 1 * MiB}; }

// MMC1 takes a register value serially, lowest bit first, and the address of the fifth write picks
// the register. The value 2 becomes the writes 0, 1, 0, 0, 0. The list comes in by value, so the
// caller's own list stays as it was.
Writes then_mmc1(Writes writes, u16 address, u8 value) {
    for (unsigned i = 0; i < 5; ++i) writes.push_back({address, bit(value, i)});
    return writes;
}

// In the JY row, 0x35 keeps its low five bits, 21, so $A000 shows 64 + 21 = 85 in a block that
// ends at 95, and the CHR value 0x85 gives 512 + 133 = 645. In the 128 KiB row, 0x84 loses its top
// bit and gives 256 + 4 = 260.
TEST(Hsk007, Banks) {
    expect_banks({
        {"power-on", large(394), {}, {96, 96, 126, 127}, {768, 769}},
        {"submapper 1", large(394, 1), {{0x5019, 0x0C}}, {0, 0, 30, 31}, {256, 257}},
        {"128 KiB", large(394), {{0x8001, 0x84}, {0x5009, 0x09}, {0x500B, 0x08}}, {48, 48, 62, 63}, {260, 261}},
        {"JY",
         large(394),
         {{0x5009, 0x1A}, {0x500B, 0}, {0xD000, 0x1A}, {0x8001, 0x35}, {0x9000, 0x85}},
         {64, 85, 64, 95},
         {645, 512}},
        {"plain", large(394), {{0x5009, 0x01}, {0x500B, 0x0E}}, {60, 61, 62, 63}, chr_8k(32)},
        {"plain, two bits", large(394), {{0x5009, 0x00}, {0x500B, 0x1E}}, {12, 13, 14, 15}},
    });
}

// The serial 2 in the MMC1 row picks 16 KiB bank 2, which is 8 KiB banks 4 and 5, and lands at 20
// and 21 in the block from 16 to 31. The two rows that write $4025 belong together: the write
// changes the nametables in the NROM layout and leaves them alone at power-on.
TEST(Techline351, Banks) {
    expect_banks({
        {"MMC3", large(351), {{0x5001, 0x40}, {0x5004, 0x81}}, {32, 32, 62, 63}, {256, 257}},
        {"MMC1",
         large(351),
         then_mmc1({{0x5000, 0x46}, {0x5001, 0x20}, {0x5002, 0x44}}, 0xE000, 2),
         {20, 21, 30, 31},
         chr_8k(16)},
        {"VRC4",
         large(351),
         {{0x5000, 3}, {0x8000, 5}, {0xB004, 1}, {0xB804, 2}, {0xB808, 3}, {0x5000, 0x83}},
         {5, 0, 30, 31},
         {0x130, 0x102}},
        {"NROM", large(351), {{0x5001, 0x0C}, {0x5002, 0x14}, {0x4025, 0}}, {6, 7, 6, 7}, {}, "0101"},
        {"no $4025 otherwise", large(351), {{0x4025, 0}}, {}, {}, "0011"},
        {"CHR ROM as PRG", {351, 0, 256 * KiB, 128 * KiB}, {{0x5001, 0x58}, {0x5002, 0x11}}, {12, 13, 14, 15}},
    });
}

TEST(Techline351, ResetReturnsToTheMmc3InTheSameBlock) {
    Rig rig(large(351));
    rig.store({{0x5000, 0x83}, {0x5001, 0x40}, {0x5002, 0x11}});
    rig.reset();
    // The MMC3 reads this pair as "register 6 gets 9". With the block at 32 from $5001, which
    // outlives the reset, that makes bank 41.
    rig.store({{0x8000, 6}, {0x8001, 9}});
    EXPECT_EQ(rig.prg_bank(0x8000), 41);
    EXPECT_EQ(rig.chr_bank(0x0400), 1);
}

TEST(Techline351, KeepsItsChrRamAndShowsItWhereThereIsNoRom) {
    Rig rig(Cart{351}), without_rom(Cart{.mapper = 351, .chr = 0});
    rig.write(0x5002, 1);
    for (Rig* each : {&rig, &without_rom}) {
        each->ppu_write(0x0005, 0x42);
        each->store({{0x5002, 0}, {0x5000, 2}});
    }
    // With no CHR ROM to show, clearing $5002 still leaves the RAM in view.
    EXPECT_EQ(without_rom.ppu_read(0x0005), 0x42);
    rig.ppu_write(0x0005, 0x17);
    EXPECT_EQ(rig.ppu_read(0x0005), 0xFF);
    rig.write(0x5002, 1);
    // The RAM still holds 0x42, so the 0x17 written while ROM was in view did not reach it.
    EXPECT_EQ(rig.ppu_read(0x0005), 0x42);
}

TEST(Mindkids446, Banks) {
    // The block starts at 0x120 = 288, with 0x20 from $5001 and the 1 above it from $5002. The
    // 0xF0 leaves the low four bits to the chip, so the block ends at 303.
    const Writes block = {{0x5001, 0x20}, {0x5002, 1}, {0x5003, 0xF0}};
    const auto after_block = [&](Writes writes) {
        writes.insert(writes.begin(), block.begin(), block.end());
        return writes;
    };
    // Bit 7 of $5000 locks the outer registers, which is why the later 0 for $5001 does not move
    // the block in the rows with 0x85 and 0x81. In the last row the block moves down to 32 after
    // the chip has taken its bank, and 32 + 5 = 37 shows that the bank number went along.
    expect_banks({
        {"power-on", large(446), {}, {0, 1, 510, 511}},
        {"no such chip",
         large(446, 3),
         after_block({{0x5004, 1}, {0x5000, 0x85}, {0x5001, 0}}),
         {288, 289, 510, 511},
         {},
         "0101"},
        {"MMC1, locked",
         large(446),
         then_mmc1(after_block({{0x5000, 0x81}, {0x5001, 0}}), 0xE000, 2),
         {292, 293, 302, 303}},
        {"MMC1", large(446, 1), after_block({{0x5000, 6}}), {288, 289, 302, 303}},
        {"MMC3", large(446, 1), after_block({{0x5004, 1}, {0x5000, 1}}), {288, 288, 302, 303}, {}, "0101"},
        {"inverted mask", large(446, 2), {{0x5001, 0x20}, {0x5003, 0x0F}, {0x5000, 0x0D}}, {32, 32, 46, 47}},
        {"H3001 in a new block",
         large(446, 3),
         after_block({{0x5000, 1}, {0x8000, 5}, {0x5000, 0}, {0x5002, 0}}),
         {37, 33, 46, 47}},
    });
}

TEST(Mindkids446, CarriesAndProtectsItsChrRamAndUnlocksOnReset) {
    Rig rig(Cart{446, 1});
    rig.store({{0x5006, 0x1C}, {0x5004, 0x30}});
    rig.ppu_write(0x0001, 0x11);
    rig.write(0x5000, 0x81);
    rig.ppu_write(0x0002, 0x22);
    rig.reset();
    // The reset has lifted the lock, so these writes count. The CHR RAM now refuses the 0x33, and
    // the bytes written under two earlier settings of $5000 are both still there.
    rig.store({{0x5005, 4}, {0x5000, 5}});
    rig.ppu_write(0x0001, 0x33);
    EXPECT_EQ(rig.ppu_read(0x0001), 0x11);
    EXPECT_EQ(rig.ppu_read(0x0002), 0x22);
    // Clearing both registers brings another stretch of the RAM to the same address, still zero
    // and open to writes.
    rig.store({{0x5005, 0}, {0x5006, 0}});
    EXPECT_EQ(rig.ppu_read(0x0001), 0x00);
    rig.ppu_write(0x0001, 0x33);
    EXPECT_EQ(rig.ppu_read(0x0001), 0x33);
}

TEST(MultiAsic, PassesOnTheInterruptOfTheChipInCharge) {
    Rig mmc3(Cart{394});
    mmc3.store({{0xC000, 3}, {0xC001, 0}, {0xE001, 0}});
    EXPECT_EQ(mmc3.lines_to_irq(), 4);
    // The plain layout keeps the $E000 write from the MMC3, which would otherwise acknowledge its
    // interrupt. Only handing control to the other chip, in the next step, takes the line down.
    mmc3.store({{0x5009, 0}, {0xE000, 0}});
    EXPECT_TRUE(mmc3->irq()) << "the plain layout leaves the line alone";
    mmc3.write(0x5009, 0x10);
    EXPECT_FALSE(mmc3->irq());

    Rig h3001(Cart{446, 3});
    h3001.store({{0x5000, 1}, {0x9006, 100}, {0x9004, 0}, {0x9003, 0x80}});
    EXPECT_EQ(h3001.cycles_to_irq(), 99);
}

/// A cartridge, and for each of its chips the writes that put it in charge with its PRG RAM on.
struct Tour {
    Cart cart;
    // An empty list changes nothing: on a fresh rig it means the chip in charge at power-on, and
    // later on whichever chip is there already.
    std::vector<Writes> chips;
};

// The lists are run one after another on one cartridge, so each must undo what an earlier one set,
// as the 0 for $5002 does in the last list of mapper 351.
const std::vector<Tour> TOURS = {
    {{.mapper = 351, .battery = true},
     {{{0x5000, 0}}, {{0x5000, 2}, {0x5002, 1}}, {{0x5000, 3}, {0x9008, 1}}, {{0x5000, 1}, {0x5002, 0}}}},
    {{.mapper = 394, .battery = true}, {{{0x5009, 0x08}}, {{0x5009, 0}, {0x5009, 0x10}}}},
    {{.mapper = 446, .submapper = 1, .battery = true}, {{}, {{0x5000, 1}}, {{0x5000, 5}}}},
    {{.mapper = 446, .submapper = 3, .battery = true}, {{}, {{0x5000, 1}}}},
};

TEST(MultiAsic, SavesSurviveChipSwitchesAndAReload) {
    for (const auto& [cart, chips] : TOURS) {
        SCOPED_TRACE(cart.mapper);
        Rig rig(cart);
        Bytes written(8 * KiB);
        for (u8 i = 0; i < chips.size(); ++i) {
            rig.store(chips[i]);
            // Each chip adds one byte, and the whole RAM is compared each time, so a chip with a
            // RAM of its own would fail for lack of the bytes before it.
            rig.write(0x6000 + i, written[i] = 0xA0 + i);
            ASSERT_TRUE(rig->battery_ram() == written);
        }

        // Whichever chip is in charge when the save comes back, every chip is to read it.
        for (const Writes& first : chips) {
            Rig next_day(cart);
            next_day.store(first);
            ASSERT_TRUE(next_day->restore_battery(*rig->battery_ram()));
            for (const Writes& chip : chips) {
                next_day.store(chip);
                for (u8 i = 0; i < chips.size(); ++i) EXPECT_EQ(next_day.read(0x6000 + i), written[i]);
                EXPECT_TRUE(next_day->battery_ram() == written);
            }
        }
    }
}

TEST(Hsk007, PlainLayoutReadsTheSaveButCannotWriteIt) {
    Rig rig(Cart{.mapper = 394, .battery = true});
    // The first write arrives while the power-on chip is in charge and is kept. The second comes
    // after the switch to the plain layout and is dropped.
    rig.store({{0x6000, 0x42}, {0x5009, 0}, {0x6000, 0x17}});
    EXPECT_EQ(rig.read(0x6000), 0x42);
    EXPECT_EQ(rig->battery_ram()->front(), 0x42);
}

TEST(MultiAsic, AStateOfAnyChipLoadsOverAnyOther) {
    for (const auto& [cart, chips] : TOURS)
        for (const Writes& saved : chips)
            for (const Writes& live : chips) {
                SCOPED_TRACE(cart.mapper);
                const cartridge::RomImage image = noisy_image(cart);
                Rig from(image), to(image);
                from.store(saved);
                from.write(0x6000, 0x42);
                from.ppu_write(0x0000, 0x17);
                to.store(live);
                // The two lists may differ in length and so leave the clocks apart. Both rigs need
                // the same time before they are given the same storm.
                to.time = from.time;
                ASSERT_EQ(failure(to.load_state(from.save_state())), "");
                ASSERT_EQ(storm(to, 1, 200), storm(from, 1, 200));
                ASSERT_TRUE(to.save_state() == from.save_state());
            }
}

TEST(MultiAsic, RefusesAChipThatItDoesNotHave) {
    // From the end: the interrupt line, then the low byte of `active`, or the tag of an absent chip.
    Rig hsk007(Cart{394}), mindkids(Cart{446});
    Bytes state = hsk007.save_state();
    // One byte of interrupt line and eight of `active`, lowest first, put its low byte ninth from
    // the end. This board has chips 0 and 1, so 2 is the first number out of range.
    state.end()[-9] = 2;
    EXPECT_FALSE(hsk007.load_state(state));

    // With no chip present the state ends in the tag and the interrupt line, which puts the tag at
    // size - 2. Once a chip is present its kind follows the tag, and the assertion below makes
    // sure that this is the byte being changed.
    const u64 tag = mindkids.save_state().size() - 2;
    mindkids.write(0x5000, 1);
    state = mindkids.save_state();
    ASSERT_EQ(state[tag + 1], 1);
    for (const u8 kind : {2, 4, 5}) {
        state[tag + 1] = kind;
        EXPECT_FALSE(mindkids.load_state(state));
    }
}

TEST(MultiAsic, TheLargestStatesStayWithinTheBound) {
    for (const auto& [cart, write] :
         {std::pair{Cart{351}, Write{0x5002, 1}}, std::pair{Cart{446, 0, 32 * KiB, 0}, Write{0x5000, 1}}}) {
        const auto system = System::from_rom(image_file(noisy_image(cart)), Machine::famicom()).value();
        // The bound is taken before the write that makes the state grow, since it has to hold for
        // later states too.
        const u64 bound = state::size_bound(*system);
        system->board().cart().cpu_write(write.address, write.value, 0);
        EXPECT_LE(state::save_body(*system).size(), bound) << cart.mapper;
    }
}

} // namespace
} // namespace trevane::test
