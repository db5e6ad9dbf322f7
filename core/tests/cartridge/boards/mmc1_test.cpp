/*
 * Tests the MMC1 and its variants through the serial port that loads its registers one bit at a
 * time. Writes are spread into single bits by a helper and sent to the board, after which banks,
 * RAM contents or the interrupt line are checked. Mapper numbers select most boards, while the
 * event timer with a short target, the reset multicart and the Huang wiring are built directly.
 */
#include "cartridge/boards/mmc1.hpp"

#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

using cartridge::mmc1::Mmc1;

constexpr u16 CONTROL = 0x8000, CHR0 = 0xA000, CHR1 = 0xC000, PRG = 0xE000;

// Turns each register value into the five writes that the port needs, lowest bit first: 5 becomes
// 1, 0, 1, 0, 0. The register is loaded by the fifth, so a list must start with an empty port.
std::vector<Write> serial(const std::vector<Write>& registers) {
    std::vector<Write> bits;
    for (const auto& [address, value] : registers)
        for (int i = 0; i < 5; ++i) bits.push_back({address, bit(value, i)});
    return bits;
}

TEST(Mmc1, Banks) {
    // PRG counts 16 KiB, so 5 shows banks 10 and 11, but in 32 KiB mode its lowest bit is dropped
    // and banks 8 to 11 appear. With 512 KiB, bit 4 of CHR0 picks the half, which moves the fixed
    // bank too: 31 becomes 63. On the event board bits 1 and 2 of CHR0 select 32 KiB, so 0x16
    // gives bank 3, or 12 to 15.
    const Cart sxrom{.mapper = 1}, surom{.mapper = 1, .prg = 512 * KiB}, event{.mapper = 105};
    expect_banks({
        {"power-on", sxrom, {}, {0, 1, 30, 31}, chr_8k(0), "0000"},
        {"32 and 8 KiB", sxrom, serial({{CONTROL, 0x06}, {PRG, 5}, {CHR0, 7}}), {8, 9, 10, 11}, chr_8k(3), "0101"},
        {"first bank fixed, 4 KiB",
         sxrom,
         serial({{CONTROL, 0x1B}, {PRG, 5}, {CHR0, 0x11}, {CHR1, 2}}),
         {0, 1, 10, 11},
         {68, 69, 70, 71, 8, 9, 10, 11},
         "0011"},
        {"lower half", surom, serial({{PRG, 2}}), {4, 5, 30, 31}},
        {"upper half", surom, serial({{PRG, 2}, {CHR0, 0x10}}), {36, 37, 62, 63}},
        {"upper half, first fixed",
         surom,
         serial({{CONTROL, 9}, {CHR0, 0x10}, {PRG, 2}}),
         {32, 33, 36, 37},
         {},
         "1111"},
        {"fixed PRG", {.mapper = 1, .submapper = 5}, serial({{PRG, 5}}), {0, 1, 2, 3}},
        {"A17 reaches the fixed bank", {.mapper = 155}, serial({{PRG, 0x12}}), {4, 5, 14, 15}},
        {"locked", event, serial({{CHR0, 0x06}}), {0, 1, 2, 3}, chr_8k(0)},
        {"first ROM", event, serial({{CHR0, 0x16}}), {12, 13, 14, 15}, chr_8k(0)},
        {"second ROM", event, serial({{CHR0, 0x18}, {PRG, 2}}), {20, 21, 30, 31}},
    });
}

TEST(Mmc1, SerialPortIgnoresASecondWriteInARowButNeverAReset) {
    Rig rig({.mapper = 1});
    for (const Write& w : serial({{PRG, 4}})) {
        rig.store({w});
        // Follows directly on the last write of store, so the port must skip it. If it were taken,
        // the 1s would spoil the value 4.
        rig.write(PRG, 1);
    }
    EXPECT_EQ(rig.prg_bank(0x8000), 8);

    rig.store(serial({{CONTROL, 0x02}}));
    rig.store({{PRG, 1}});
    // The reset comes straight after another write and still counts. It discards the one bit
    // already sent and fixes the last bank at $C000, but leaves the mirroring alone.
    rig.write(PRG, 0x80);
    rig.store(serial({{PRG, 6}}));
    EXPECT_EQ(rig.prg_bank(0x8000), 12);
    EXPECT_EQ(rig.prg_bank(0xC000), 30);
    EXPECT_EQ(rig.nametables(), "0101");
}

TEST(Mmc1, PrgRamIsBankedAndSwitchedOff) {
    constexpr int OFF = -1;
    const struct {
        Cart cart;
        Write setting;
        int bank;
    } cases[] = {
        {{.mapper = 1, .prg_ram = 0, .prg_nvram = 8 * KiB}, {PRG, 0x10}, OFF},
        {{.mapper = 155, .prg_ram = 0, .prg_nvram = 8 * KiB}, {PRG, 0x10}, 0},
        {{.mapper = 1, .chr = 0, .battery = true}, {CHR0, 0x10}, OFF},
        {{.mapper = 1, .prg = 512 * KiB, .chr = 0, .battery = true}, {CHR0, 0x10}, 0},
        {{.mapper = 105, .chr = 0, .battery = true}, {CHR0, 0x10}, 0},
        {{.mapper = 1, .chr = 0, .prg_nvram = 8 * KiB}, {CHR0, 0x08}, 1},
        {{.mapper = 1, .prg_nvram = 8 * KiB}, {CHR0, 0x10}, 1},
        {{.mapper = 1, .prg_ram = 0, .prg_nvram = 32 * KiB}, {CHR0, 0x18}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        Rig rig(c.cart);
        rig.store(serial({c.setting}));
        rig.write(0x6001, 0x5A);
        Bytes expected(c.cart.prg_ram + c.cart.prg_nvram);
        if (c.bank != OFF) expected[c.bank * 8 * KiB + 1] = 0x5A;
        EXPECT_TRUE(rig->battery_ram() == expected);
    }
}

TEST(Mmc1, EventTimerRunsOnceReleasedAndResetLocksThePrg) {
    Rig rig(cartridge::make<Mmc1>(make_image({}), Rig::CYCLE, cartridge::mmc1::Event{.target = 1000}));
    rig.store(serial({{CHR0, 0x12}}));
    EXPECT_EQ(rig.cycles_to_irq(2000), -1);
    rig.store(serial({{CHR0, 0x02}}));
    // Holding bit 4 kept the count at zero, and the cycle of the releasing write is the first of
    // the 1000.
    EXPECT_EQ(rig.cycles_to_irq(), 999);
    rig.store(serial({{CHR0, 0x12}}));
    EXPECT_FALSE(rig->irq());

    EXPECT_EQ(rig.prg_bank(0x8000), 4);
    rig.reset();
    EXPECT_EQ(rig.prg_bank(0x8000), 0);
}

TEST(Mmc1, ResetMulticartConfinesPrgAndChr) {
    Rig rig(
        cartridge::make<Mmc1>(Mmc1::reset_multicart(make_image({.prg = 384 * KiB, .chr = 384 * KiB}), Rig::CYCLE)));
    rig.store(serial({{PRG, 0x09}, {CHR0, 0x12}}));
    // A reset moves on by 128 KiB of each ROM and wraps after the third game. The registers are
    // not written again, so they must survive it. PRG 9 loses its bit 3 and shows bank 2 of each
    // game.
    for (const int game : {0, 1, 2, 0}) {
        EXPECT_EQ(rig.prg_bank(0x8000), game * 16 + 2);
        EXPECT_EQ(rig.prg_bank(0xC000), game * 16 + 14);
        EXPECT_EQ(rig.chr_bank(0x0000), game * 128 + 72);
        rig.reset();
    }
}

TEST(Mmc1, HuangTakesThePrgBankOneBitHigher) {
    Rig rig(cartridge::make<Mmc1>(Mmc1::huang(make_image({}), Rig::CYCLE)));
    // Dropping the lowest bit of 0x1B and keeping three gives 5, so 8 KiB bank 10.
    rig.store(serial({{PRG, 0x1B}}));
    EXPECT_EQ(rig.prg_bank(0x8000), 10);
    EXPECT_EQ(rig.prg_bank(0xC000), 30);
}

TEST(Mmc1, RefusesABitCountThatThePortCannotReach) {
    Rig rig({.mapper = 1});
    Bytes state = rig.save_state();
    // This byte counts the bits waiting in the port. A fifth bit empties it, so 4 is the highest
    // count.
    state[state.size() - 14] = 4;
    EXPECT_EQ(failure(rig.load_state(state)), "");
    state[state.size() - 14] = 5;
    EXPECT_NE(failure(rig.load_state(state)), "");
}

} // namespace
} // namespace trevane::test
