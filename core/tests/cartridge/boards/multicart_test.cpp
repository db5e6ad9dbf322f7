/*
 * Checks boards that put many games on one cartridge, mostly through tables for expect_banks: a
 * cart, the writes in order, then the PRG banks in 8 KiB units, the CHR banks in 1 KiB units and
 * the nametable layout. The tables are grouped by where a board finds its bank number: in the
 * address written, in the data, or in several registers. The remaining tests drive a Rig step by
 * step for what a table can't show, such as write protection, open bus, resets, latching on reads
 * and interrupts.
 */
#include <gtest/gtest.h>

#include "support/rig.hpp"

namespace trevane::test {
namespace {

// One digit for each of the nametables from $2000 to $2C00, naming the page it shows. In "0101"
// the first and third share a page, which is vertical mirroring.
const std::string H = "0011", V = "0101";

// These turn the bank numbers of a board into the four 8 KiB banks from $8000 up. halves and both
// count in 16 KiB: halves(2, 255) is {4, 5, 510, 511} and both(5) is {10, 11, 10, 11}.
std::vector<int> halves(int low, int high) { return {2 * low, 2 * low + 1, 2 * high, 2 * high + 1}; }
std::vector<int> both(int bank) { return halves(bank, bank); }
// Counts in 32 KiB, so whole(3) is {12, 13, 14, 15}.
std::vector<int> whole(int bank) { return halves(2 * bank, 2 * bank + 1); }

/// Large enough that no bank line goes unnoticed.
Cart large(u16 mapper, u8 submapper = 0) { return {mapper, submapper, 4 * MiB, 1 * MiB}; }
// A CHR ROM size of 0 gives the board CHR RAM. The PRG ROM is smaller here, at 64 banks of 16 KiB,
// which some rows use to reach past its end.
Cart with_chr_ram(u16 mapper, u8 submapper = 0) { return {mapper, submapper, 1 * MiB, 0}; }

std::vector<int> prg_of(Rig& rig) {
    return {rig.prg_bank(0x8000), rig.prg_bank(0xA000), rig.prg_bank(0xC000), rig.prg_bank(0xE000)};
}

// Writing the complement of what is there means that an old value can't pass for a successful
// write. The byte stays flipped if the write was taken.
bool takes_chr_writes(Rig& rig) {
    const u8 other = ~*rig.ppu_read(0x0123);
    rig.ppu_write(0x0123, other);
    return rig.ppu_read(0x0123) == other;
}

// The 640 KiB cart of mapper 242 starts in 16 KiB bank 32, the first one after 512 KiB. A PRG list
// with five entries, as for mapper 359, begins with the bank at $6000.
TEST(Multicart, PowerOn) {
    expect_banks({
        {"", large(15), {}, whole(0), chr_8k(0), V},
        {"", large(57), {}, both(0), chr_8k(0), V},
        {"", large(58), {}, whole(0), chr_8k(0), V},
        {"", large(59), {}, whole(0), chr_8k(0), V},
        {"", large(60), {}, both(0), chr_8k(0), H},
        {"", large(61), {}, whole(0), chr_8k(0), V},
        {"", large(62), {}, whole(0), chr_8k(0), V},
        {"", large(63), {}, both(0), chr_8k(0), V},
        {"", large(81), {}, halves(0, 255), chr_8k(0), H},
        {"", large(122), {}, whole(0), chr_8k(0), H},
        {"", large(212), {}, both(0), chr_8k(0), V},
        {"", large(221), {}, both(0), chr_8k(0), V},
        {"", large(225), {}, whole(0), chr_8k(0), V},
        {"", large(226), {}, whole(0), chr_8k(0), H},
        {"", large(229), {}, whole(0), chr_8k(0), V},
        {"", large(234), {}, whole(0), chr_8k(0), V},
        {"", large(235), {}, whole(0), chr_8k(0), H},
        {"", large(242), {}, both(0), chr_8k(0), V},
        {"two chips", {242, 0, 640 * KiB}, {}, both(32)},
        {"", large(285), {}, halves(0, 7), chr_8k(0), V},
        {"", large(286), {}, {15, 15, 15, 15}, {62, 63, 62, 63, 62, 63, 62, 63}, V},
        {"", large(289), {}, both(0), chr_8k(0), V},
        {"", large(290), {}, whole(0), chr_8k(0), V},
        {"", large(299), {}, whole(0), chr_8k(0), H},
        {"", large(314), {}, both(7), chr_8k(0), V},
        {"", large(319), {}, both(0), chr_8k(0), H},
        {"", large(332), {}, whole(0), chr_8k(0), V},
        {"", large(359), {}, {0, 0, 0, 0, 63}, {0, 0, 0, 0, 0, 0, 0, 0}, H},
        {"", large(380), {}, halves(0, 7), chr_8k(0), V},
        {"", large(389), {}, whole(0), chr_8k(0), V},
        {"", large(396), {}, halves(0, 7), chr_8k(0), H},
        {"submapper 3", large(396, 3), {}, halves(56, 63)},
        {"", large(400), {}, halves(0, 255), chr_8k(0), H},
        {"", large(409), {}, {0, 0, 510, 511}, chr_8k(0), H},
        {"", large(471), {}, whole(0), chr_8k(0), H},
        {"", large(493), {}, whole(0), chr_8k(0), V},
        {"", large(519), {}, whole(0), chr_8k(0), V},
        {"", large(541), {}, whole(0), chr_8k(0), H},
    });
}

// The address carries the bank bits here, so the data is mostly 0. For mapper 58, the low byte of
// $80DD is 11011101: bits 0 to 2 give PRG bank 5, bits 3 to 5 give CHR bank 3, and the top two
// choose 16 KiB banks and horizontal mirroring. A bank of -1 means that no ROM answers: $8100 asks
// mapper 63 for bank 0x100 >> 2 = 64, one more than the last of 1 MiB. In the locked row of mapper
// 519, the second write changes just the low two bits of the CHR bank, from 5 to 6.
TEST(Multicart, AddressLatches) {
    expect_banks({
        {"16 KiB", large(58), {{0x80DD, 0}}, both(5), chr_8k(3), H},
        {"32 KiB", large(213), {{0x8003, 0}}, whole(1), chr_8k(0), V},
        {"16 KiB", large(59), {{0x80DB, 0}}, both(5), chr_8k(3), H},
        {"32 KiB", large(59), {{0x8070, 0}}, whole(3)},
        {"16 KiB", large(61), {{0x89F9, 0}}, both(19), chr_8k(9), H},
        {"wide CHR", large(61, 1), {{0x8969, 0}}, whole(9), chr_8k(19), V},
        {"16 KiB", large(62), {{0xA1FF, 3}}, both(0x61), chr_8k(0x7F), H},
        {"32 KiB", large(62), {{0x8301, 6}}, whole(1), chr_8k(6), V},
        {"16 KiB", large(63), {{0x8215, 0}}, both(0x85), {}, H},
        {"narrow", large(63, 1), {{0x8216, 0}}, whole(2), {}, V},
        {"past the ROM", with_chr_ram(63), {{0x8100, 0}}, {-1, -1, -1, -1}},
        {"half past it", {63, 0, 48 * KiB}, {{0x800A, 0}}, {4, 5, -1, -1}},
        {"", large(81), {{0x8009, 0}}, halves(2, 255), chr_8k(1)},
        {"16 KiB", large(212), {{0x800D, 0}}, both(5), chr_8k(5), H},
        {"32 KiB", large(212), {{0xC005, 0}}, whole(2), chr_8k(5), V},
        {"16 KiB", large(225), {{0xF8E1, 0}}, both(0x63), chr_8k(0x61), H},
        {"32 KiB", large(255), {{0x80C2, 0}}, whole(1), chr_8k(2), V},
        {"", large(229), {{0x8031, 0}}, both(17), chr_8k(17), H},
        {"16 KiB", large(235), {{0x9A11, 0}}, both(0xA3), {}, H},
        {"32 KiB", large(235), {{0xB101, 0}}, whole(0x21), {}, V},
        {"one screen", large(235), {{0xA400, 0}}, whole(0), {}, "0000"},
        {"empty socket", with_chr_ram(235), {{0x8100, 0}}, {-1, -1, -1, -1}},
        {"",
         large(286),
         {{0xAC13, 0}, {0xA000, 0}, {0xC010, 0}, {0x8415, 0}},
         {15, 15, 15, 3},
         {62, 63, 42, 43, 62, 63, 62, 63}},
        {"16 KiB", large(290), {{0xCEC5, 0}}, both(19), chr_8k(21), H},
        {"32 KiB", large(290), {{0x9840, 0}}, whole(3)},
        {"16 KiB", large(380), {{0x8247, 0}}, both(17), {}, H},
        {"32 KiB", large(380), {{0x8244, 0}}, whole(8), {}, V},
        {"UNROM", large(380, 2), {{0x8144, 0}}, halves(17, 23)},
        {"UOROM", large(380, 1), {{0x8124, 0}}, halves(9, 15)},
        {"UOROM, low half", large(380, 1), {{0x8104, 0}}, halves(1, 15)},
        {"", large(409), {{0xC0C1, 0}, {0xD002, 0}}, halves(0xC1, 255)},
        {"", large(471), {{0x8003, 0}}, whole(1), chr_8k(1)},
        {"32 KiB", large(519), {{0x8023, 0x41}}, whole(17), chr_8k(0x41), V},
        {"locked", large(519), {{0x81A3, 0x85}, {0x8000, 0x7A}}, both(0x23), chr_8k(6), H},
        {"16 KiB", large(541), {{0xC087, 0}, {0xB000, 0}}, both(33), {}, V},
        {"32 KiB", large(541), {{0xC00C, 0}}, whole(1), {}, H},
    });
}

// Address bits 2 to 6 hold the bank, so $804C gives 0x4C >> 2 = 19. With bit 7 clear, $C000 shows
// a fixed bank of the same group of eight: the first, 16, or with bit 9 set the last, 23. Bit 0
// drops the lowest bank bit, which makes 18 of 19 in the row for $824D. On the 640 KiB cart, the
// second chip starts at bank 32 and has eight banks, so 19 becomes 32 + 3 = 35.
TEST(Multicart, Mappers227And242) {
    const Cart two_chips = {242, 0, 640 * KiB};
    Cart rpg = large(242), wide_with_battery = large(227, 1);
    // The same write has to give different banks on these two carts, although both have a battery.
    rpg.battery = wide_with_battery.battery = true;
    expect_banks({
        {"16 KiB", large(242), {{0x80CE, 0}}, both(19), {}, H},
        {"32 KiB", large(301), {{0x80CD, 0}}, whole(9), {}, V},
        {"first bank fixed", large(242), {{0x804C, 0}}, halves(19, 16)},
        {"last bank fixed", large(242), {{0x824D, 0}}, halves(18, 23)},
        {"no UNROM with a battery", rpg, {{0x804C, 0}}, both(19)},
        {"but for multicarts", wide_with_battery, {{0x804C, 0}}, halves(19, 16)},
        {"second chip", two_chips, {{0x824C, 0}}, halves(35, 39)},
        {"first chip", two_chips, {{0x864C, 0}}, halves(19, 23)},
        {"A8", large(227), {{0x854C, 0}}, halves(51, 48)},
        {"submapper 2", large(227, 2), {{0x814C, 0}}, halves(51, 32)},
    });
}

// Mapper 15 takes its layout from the low address bits: at $8002 the value 0x81 means 16 KiB bank
// 1 and, by bit 7, its upper half, so 8 KiB bank 3 appears four times. For mapper 400, 0x88 with
// the low three bits of 0x43 gives 139, 0x10 with those bits set gives 23, and 0x43 >> 5 gives CHR
// bank 2. In the last row the ROM byte at the written address pulls bits of the 0xFF low, so small
// banks come out.
TEST(Multicart, DataLatches) {
    expect_banks({
        {"32 KiB", large(15), {{0x8000, 0x65}}, whole(18), {}, H},
        {"UNROM", large(15), {{0x8001, 0x0D}}, halves(13, 15), {}, V},
        {"8 KiB", large(15), {{0x8002, 0x81}}, {3, 3, 3, 3}},
        {"16 KiB", large(15), {{0x8003, 0x85}}, both(5)},
        {"", large(122), {{0x8000, 0x0D}, {0x8001, 2}}, whole(0), {20, 21, 22, 23, 8, 9, 10, 11}},
        {"16 KiB", large(226), {{0x8000, 0xF1}, {0x8001, 1}}, both(0x71), {}, V},
        {"32 KiB", large(226), {{0x8000, 3}}, whole(1), {}, H},
        {"UNROM", large(285), {{0x8000, 0x32}}, halves(18, 23), {}, H},
        {"one screen", large(285), {{0x8000, 0xED}}, whole(6), {}, "1111"},
        {"submapper 1", large(285, 1), {{0x8000, 0x1A}}, halves(10, 15), {}, H},
        {"", large(299), {{0x8000, 0xA1}}, whole(2), chr_8k(9), V},
        {"16 KiB", large(319), {{0xE004, 0xB0}, {0x6000, 0x90}, {0xC004, 0}}, both(5), chr_8k(9), V},
        {"32 KiB", large(319), {{0x6004, 0x70}}, whole(2), {}, H},
        {"", large(396), {{0xA000, 0x45}, {0x9000, 2}}, halves(42, 47), {}, H},
        {"submapper 1", large(396, 1), {{0xA000, 0x20}}, {}, {}, V},
        {"submapper 3", large(396, 3), {{0x9000, 0x45}, {0xC000, 2}}, halves(42, 47), {}, V},
        {"",
         large(400),
         {{0x7040, 0x88}, {0x7041, 0}, {0x7800, 0x10}, {0xC000, 0x43}, {0x8000, 0}},
         halves(139, 23),
         chr_8k(2),
         V},
        {"", large(493), {{0x6000, 9}, {0x8000, 0x51}}, whole(19), chr_8k(77)},
        {"bus conflict", large(493), {{0xC000 + STAMP, 0xFF}}, whole(0), chr_8k(1)},
    });
}

// Several registers work together here, so each row sets them all up before the banks are looked
// at. For mapper 289 in the UNROM layout, 0x13 chooses the group from 0x10 and the low three bits
// of 0x0D the bank in it: 0x15, with the last bank of the group, 0x17, above it.
TEST(Multicart, RegisterFiles) {
    expect_banks({
        {"16 KiB", large(57), {{0x8800, 0xAD}, {0x8000, 0x42}}, both(5), chr_8k(14), H},
        {"32 KiB", large(57), {{0x8800, 0x91}, {0x8000, 0x82}}, whole(2), chr_8k(1), V},
        {"16 KiB", large(221), {{0x8245, 0}, {0xC003, 0}}, both(91), {}, H},
        {"32 KiB", large(221), {{0x800A, 0}, {0xC003, 0}}, whole(9), {}, V},
        {"UNROM", large(221), {{0x8112, 0}, {0xC003, 0}}, halves(35, 39)},
        {"16 KiB", large(289), {{0x6000, 8}, {0x6001, 0x93}}, both(0x93), {}, H},
        {"32 KiB", large(289), {{0x6000, 1}, {0x6001, 0x13}}, whole(9), {}, V},
        {"UNROM", large(289), {{0x6000, 2}, {0x6001, 0x13}, {0x8000, 0x0D}}, halves(0x15, 0x17)},
        {"last bank", large(289), {{0x6000, 3}, {0x6001, 0x13}, {0x8000, 5}}, both(0x17)},
        {"32 KiB", large(314), {{0x5000, 0xA5}, {0x5001, 0xC5}, {0x5002, 0x19}}, whole(69), chr_8k(38), H},
        {"UNROM", large(314), {{0x5000, 0}, {0x5001, 0x47}, {0x8000, 0x12}}, halves(10, 15)},
        {"two registers", with_chr_ram(314), {{0x5002, 0}}, halves(0, 7)},
        {"CNROM", large(332), {{0x6000, 0x5B}, {0x6001, 5}, {0x8000, 2}}, both(11), chr_8k(14), H},
        {"half CNROM", large(332), {{0x6000, 3}, {0x6001, 0x22}, {0x8000, 1}}, whole(1), chr_8k(3), V},
        {"NROM", large(332), {{0x6001, 0x32}, {0x8000, 1}}, {}, chr_8k(2)},
        {"32 KiB", large(389), {{0x8059, 0}, {0x9028, 0}, {0xA00A, 0}}, whole(11), chr_8k(22), H},
        {"UNROM", large(389), {{0x8058, 0}, {0x9002, 0}, {0xF008, 0}}, halves(22, 23), {}, V},
    });
}

TEST(Multicart, ProtectsChrRamAndNeverWritesChrRom) {
    struct Case {
        u16 mapper;
        u8 submapper;
        Write protect, allow;
    };
    // Protection is switched on before it is switched off, so the second check also shows that it
    // can be lifted. The two rows of mapper 63 use the same addresses the other way round, as the
    // submapper decides which bit protects.
    for (const Case& c : std::initializer_list<Case>{
             {15, 0, {0x8003, 0}, {0x8002, 0}},
             {15, 0, {0x8000, 0}, {0x8001, 0}},
             {63, 0, {0x8400, 0}, {0x8200, 0}},
             {63, 1, {0x8200, 0}, {0x8400, 0}},
             {221, 0, {0xC008, 0}, {0xC000, 0}},
             {226, 0, {0x8001, 2}, {0x8001, 0}},
             {242, 0, {0x8080, 0}, {0x8000, 0}},
             {289, 0, {0x6000, 4}, {0x6000, 0}},
             {380, 0, {0x8080, 0}, {0x8000, 0}},
         }) {
        SCOPED_TRACE(c.mapper);
        Rig ram(with_chr_ram(c.mapper, c.submapper)), rom(Cart{c.mapper, c.submapper});
        ram.store({c.protect});
        EXPECT_FALSE(takes_chr_writes(ram));
        ram.store({c.allow});
        EXPECT_TRUE(takes_chr_writes(ram));
        // CHR ROM must refuse the write both at power-on and after the write that opens CHR RAM.
        EXPECT_FALSE(takes_chr_writes(rom));
        rom.store({c.allow});
        EXPECT_FALSE(takes_chr_writes(rom));
    }
}

TEST(Multicart, JumpersPadsAndCells) {
    struct Case {
        Cart cart;
        std::vector<Write> writes;
        u16 address;
        // The read is done with the bus at 0x00 and again at 0xFF. Bits that differ between the
        // two results are not driven by the board: 0x0A and 0xFA for mapper 225 mean that its
        // cells hold four bits.
        u8 on_low_bus, on_high_bus;
    };
    // With the pads in view, a read of a stamp lands on the $FF before it.
    constexpr u16 ROM = 0x8000 + STAMP;
    for (const Case& c : std::initializer_list<Case>{
             {{59}, {{0x8100, 0}}, 0xC000, 0x00, 0xFC},
             {{212}, {}, 0x6000, 0x80, 0xF0},
             {{212}, {}, 0x6010, 0x00, 0x70},
             {{225}, {{0x5802, 0x5A}, {0x5803, 1}}, 0x5FFE, 0x0A, 0xFA},
             {{289}, {}, 0x7FFF, 0x00, 0xFC},
             {{319}, {}, 0x5FF0, 0x00, 0xBF},
             {{319}, {}, 0x5FF1, 0x00, 0xFF},
             {{242}, {{0x8100, 0}}, ROM, 0xFF, 0xFF},
             {{227, 1}, {{0x8400, 0}}, ROM, 0xFF, 0xFF},
             {{227, 0}, {{0x8400, 0}}, ROM, 0x00, 0x00},
             {{380, 0}, {{0x8100, 0}}, ROM, 0xFF, 0xFF},
             {{380, 1}, {{0x8100, 0}}, ROM, 0x00, 0x00},
             {{519}, {{0x8040, 0}}, ROM, 0xFF, 0xFF},
             {{519}, {{0x8040, 0}, {0x6001, 7}}, 0x6001, 7, 7},
         }) {
        SCOPED_TRACE(c.cart.mapper);
        Rig rig(c.cart);
        rig.store(c.writes);
        EXPECT_EQ(rig.read(c.address, 0x00), c.on_low_bus);
        EXPECT_EQ(rig.read(c.address, 0xFF), c.on_high_bus);
    }
}

TEST(Multicart, ResetReturnsToTheMenu) {
    for (const u16 mapper : {15, 226, 227, 234, 235, 242, 380}) {
        SCOPED_TRACE(mapper);
        Rig rig(with_chr_ram(mapper));
        const Bytes power_on = rig.save_state();
        rig.store({{0xFF9F, 0x67}, {0xFFEE, 0x51}});
        // Without this check, a board that ignored both writes would pass the comparison after the
        // reset.
        EXPECT_TRUE(rig.save_state() != power_on);
        rig.reset();
        EXPECT_TRUE(rig.save_state() == power_on);
    }
}

TEST(Multicart, Mapper59IsLockedUntilAReset) {
    Rig rig(large(59));
    // The first write picks bank 0x20 >> 4 = 2, so 32 KiB bank 1, and locks the latch with address
    // bit 9. The second would pick 32 KiB bank 2 and is ignored. The reset opens the latch but
    // keeps the bank.
    rig.store({{0x8220, 0}, {0x8040, 0}});
    rig.reset();
    EXPECT_EQ(prg_of(rig), whole(1));
    rig.write(0x8040, 0);
    EXPECT_EQ(prg_of(rig), whole(2));
}

TEST(Multicart, ResetMovesOnToTheNextGame) {
    Rig nrom(Cart{60}), mmc1(Cart{374, 0, 512 * KiB, 512 * KiB});
    // The fourth reset wraps round to game 0. The second cartridge splits 512 KiB into four games
    // of 128 KiB, so each one starts eight banks of 16 KiB after the last.
    for (const int game : {1, 2, 3, 0}) {
        nrom.reset();
        mmc1.reset();
        EXPECT_EQ(prg_of(nrom), both(game));
        EXPECT_EQ(nrom.chr_bank(0), game * 8);
        EXPECT_EQ(prg_of(mmc1), halves(game * 8, game * 8 + 7));
    }
}

TEST(Maxi15, LatchesWhatItReads) {
    cartridge::RomImage image = make_image(large(234));
    // The bytes that the board is to latch are put at the same places in each of the first 32
    // banks, so the reads below find them whichever of those is mapped.
    for (u64 bank = 0; bank < 32; ++bank)
        for (const auto& [address, value] : {Write{0xFF80, 0}, {0xFF85, 0xE3}, {0xFF86, 0x30}, {0xFFF0, 0x61}})
            image.prg.write(bank * 32 * KiB + address - 0x8000, value);

    Rig rig(image);
    // Only the read of $FFF0 counts here. Its 0x61 has 2 in bits 4 and 5, which is the CHR bank.
    // The other addresses lie outside the latches.
    for (const u16 address : {0xFFF0, 0xFFF8, 0xFFE7, 0xFFA0}) rig.read(address);
    EXPECT_EQ(prg_of(rig), whole(0));
    EXPECT_EQ(rig.chr_bank(0), 2 * 8);

    // With 0xE3 latched, the PRG bank is 16 + 2 + 1 = 19, where the 1 is the low bit of the
    // earlier 0x61. The CHR bank is 64 + 8 + 6 = 78, where the 6 is bits 4 to 6 of 0x61. The 0
    // read from $FF80 afterwards changes nothing, as the first latch is now closed.
    for (const u16 address : {0xFF85, 0xFF80}) rig.read(address);
    EXPECT_EQ(prg_of(rig), whole(19));
    EXPECT_EQ(rig.chr_bank(0), 78 * 8);
    EXPECT_EQ(rig.nametables(), H);

    // The ROM holds 0x61 at this address, so the latch gets 0x3E & 0x61 = 0x20. Its low bit is 0,
    // hence PRG bank 18, and its 2 in bits 4 to 6 makes 64 + 8 + 2 = 74.
    rig.write(0xFFF0, 0x3E);
    EXPECT_EQ(prg_of(rig), whole(18));
    EXPECT_EQ(rig.chr_bank(0), 74 * 8);

    rig.reset();
    // The reset has opened the first latch again, so 0x30 gets in. The next read returns what the
    // bus holds, and that 0x10 is latched too: 64 + 1 = 65.
    rig.read(0xFF86);
    EXPECT_EQ(rig.read(0xFFE8, 0x10), 0x10);
    EXPECT_EQ(rig.chr_bank(0), 65 * 8);
}

TEST(ImpactSoft471, InterruptsWhenA12Falls) {
    Rig rig(Cart{471});
    for (const u16 address : {0x0000, 0x1000, 0x1FFF}) rig.ppu_read(address);
    EXPECT_FALSE(rig->irq());
    rig.ppu_read(0x2000);
    EXPECT_TRUE(rig->irq());
    // The write takes the line down. The read after it keeps A12 low, and without a fall there is
    // no new interrupt.
    rig.write(0x8000, 0);
    rig.ppu_read(0x0000);
    EXPECT_FALSE(rig->irq());
}

TEST(Sb5013, Banks) {
    // For mapper 359, 3 in $9003 sets a base of 3 * 0x80 = 0x180, and 0x86 keeps seven bits,
    // giving 0x186. With 256 KiB blocks the base is 0x100 and 0x86 keeps all its bits, so the sum
    // is the same and only the first bank tells the two apart. Mapper 540 doubles the numbers:
    // 0x86 becomes 268 and 269.
    const std::vector<Write> chr = {{0x9003, 3}, {0xA000, 5}, {0xA001, 0x86}, {0xA002, 9}, {0xB003, 0x0A}};
    expect_banks({
        {"128 KiB",
         large(359),
         {{0x9000, 0x28}, {0x9001, 3}, {0x8000, 0xFE}, {0x8001, 1}, {0x8002, 3}, {0x8FFF, 2}, {0x9002, 3}},
         {0x52, 0x5E, 0x51, 0x53, 0x5F},
         {},
         "1111"},
        {"split block", large(359), {{0x9000, 0x20}, {0x9001, 2}, {0x8000, 0x31}}, {0x61, 0x40, 0x40, 0x6F}},
        {"128 KiB of CHR", large(359), chr, {}, {0x185, 0x186, 0x189, 0x180, 0x180, 0x180, 0x180, 0x18A}},
        {"256 KiB of CHR", large(359), {{0x9003, 3}, {0x9001, 0x40}, {0xA001, 0x86}}, {}, {0x100, 0x186}},
        {"2 KiB banks", large(540), chr, {}, {10, 11, 268, 269, 0, 1, 20, 21}},
    });
}

TEST(Sb5013, CountsCyclesOrLines) {
    Rig rig(Cart{359});
    rig.store({{0xC000, 0x03}, {0xC001, 0x01}, {0xC003, 1}});
    EXPECT_EQ(rig.cycles_to_irq(), 0x103 - 1) << "the cycle of the enabling write counts";
    // Switching the counter off and on does not load the count again, so no further interrupt
    // comes, which reads as -1.
    rig.store({{0xC003, 0}, {0xC003, 1}});
    EXPECT_EQ(rig.cycles_to_irq(), -1);

    // In this mode the write to $C001 starts the count, with no write to $C003.
    rig.store({{0xC002, 0x04}, {0xC000, 50}, {0xC001, 0}});
    EXPECT_EQ(rig.cycles_to_irq(), 49);
    // Here $C003 does not acknowledge the interrupt. The write to $C000 does.
    rig.write(0xC003, 0);
    EXPECT_TRUE(rig->irq());
    rig.write(0xC000, 0);
    EXPECT_FALSE(rig->irq());

    rig.store({{0xC002, 0x03}, {0xC001, 7}, {0xC000, 0}});
    EXPECT_EQ(rig.lines_to_irq(), 8);
}

} // namespace
} // namespace trevane::test
