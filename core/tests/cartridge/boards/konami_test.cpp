/*
 * Tests the VRC family and boards related to it, from bank registers to interrupt counters and
 * sound. A table of writes and expected banks comes first, followed by a check of how address
 * lines reach the registers. Later tests step the simulated board cycle by cycle or by PPU reads,
 * because their counters depend on exactly what is clocked and when. The sound tests sample the
 * expansion output at a fixed stride, against levels worked out by hand or against a separate
 * synthesizer chip run in step with the board.
 */
#include <gtest/gtest.h>

#include "cartridge/build.hpp"
#include "support/rig.hpp"
#include "ym2413/opll.hpp"

namespace trevane::test {
namespace {

// clang-format off
TEST(Konami, Banks) {
    // A -1 marks $6000 when no ROM shows there. Register widths explain most numbers: a VRC4 joins
    // 0xFF and 0xF2 into 0x1F2, using five high bits, where a VRC2 keeps only four and gets 0xF0.
    // Mapper 22 drops the lowest CHR bit, so 7 becomes 3 and 0x10 becomes 8. VRC6 and mapper 529
    // switch 16 KiB at $8000, hence value 3 shows banks 6 and 7. In swap mode the VRC4 puts bank 3
    // at $C000 and the fixed bank 30 at $8000.
    expect_banks({
        {"VRC4 at power-on", {.mapper = 21}, {}, {-1, 0, 0, 30, 31}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {"VRC4 swap mode", {.mapper = 23, .submapper = 1}, {{0x8000, 0xE3}, {0xA000, 5}, {0x9002, 2}, {0x9001, 3}},
         {-1, 30, 5, 3, 31}, {}, "1111"},
        {"VRC4 has nine CHR bits", {.mapper = 23, .chr = 512 * KiB}, {{0xB001, 0xFF}, {0xB000, 0xF2}}, {}, {0x1F2}},
        {"VRC2 has eight, and no modes", {.mapper = 23, .submapper = 3, .chr = 512 * KiB},
         {{0xB001, 0xFF}, {0x8000, 3}, {0x9002, 3}}, {3, 0, 30, 31}, {0xF0}, "0011"},
        {"VRC2a halves CHR banks", {.mapper = 22}, {{0xB000, 7}, {0xB003, 1}}, {}, {3, 8}},
        {"VRC6", {.mapper = 24}, {{0x8000, 0x13}, {0xC000, 9}, {0xD001, 5}, {0xE002, 7}, {0xB003, 0x04}},
         {-1, 6, 7, 9, 31}, {0, 5, 0, 0, 0, 0, 7, 0}, "0011"},
        {"VRC6 pairs", {.mapper = 26}, {{0xD000, 5}, {0xD001, 8}, {0xB003, 0x2D}},
         {0, 1, 0, 31}, {4, 5, 0, 1, 8, 9, 0, 1}, "1111"},
        {"VRC6 mixed, without A10", {.mapper = 24}, {{0xD003, 3}, {0xE000, 5}, {0xE001, 8}, {0xB003, 0x02}},
         {}, {0, 0, 0, 3, 5, 5, 8, 8}, "0101"},
        {"VRC7 on A3", {.mapper = 85, .submapper = 1},
         {{0x8010, 1}, {0x8008, 2}, {0x9000, 3}, {0x9010, 9}, {0xA008, 4}, {0xD010, 5}, {0xE000, 2}},
         {-1, 1, 2, 3, 31}, {0, 4, 0, 0, 0, 0, 5, 0}, "0000"},
        {"VRC7 on A4", {.mapper = 85, .submapper = 2}, {{0x8010, 1}, {0x8008, 2}, {0x9008, 3}}, {2, 1, 3, 31}},
        {"VRC1", {.mapper = 75}, {{0x8000, 1}, {0xA000, 2}, {0xC000, 3}, {0x9000, 0x02}, {0xE000, 3}, {0xF000, 0x11}},
         {-1, 1, 2, 3, 31}, {76, 77, 78, 79, 4, 5, 6, 7}, "0101"},
        {"VRC3", {.mapper = 73}, {{0xF000, 0x0B}}, {6, 7, 30, 31}, chr_8k(0)},
        {"ROM at $6000", {.mapper = 183}, {{0x6805, 9}, {0x8000, 2}}, {5, 2, 0, 30, 31}},
        {"whole CHR bytes", {.mapper = 222, .submapper = 2}, {{0xB000, 0xA5}, {0xB001, 3}, {0xB002, 0x17}}, {},
         {0xA5, 0x17}},
        {"crossed A13 and A14", {.mapper = 266},
         {{0x900C, 8}, {0x980C, 4}, {0xC000, 5}, {0xA008, 6}, {0xD000, 7}, {0x9000, 2}, {0x9004, 3}, {0x9008, 1}},
         {-1, 8, 9, 10, 11}, {7, 0, 0, 6}, "0000"},
        {"one screen wins", {.mapper = 272}, {{0x8004, 3}, {0x9000, 1}}, {3, 0, 30, 31}, {}, "1111"},
        {"and gives way", {.mapper = 272}, {{0x8004, 2}, {0x9000, 1}, {0x8004, 0}, {0x9001, 0}}, {}, {}, "0011"},
        {"16 KiB banks", {.mapper = 529}, {{0x8000, 1}, {0xA000, 3}, {0x9008, 3}}, {-1, 6, 7, 30, 31}},
        {"crossed bank lines", {.mapper = 530}, {{0x8000, 2}, {0xA000, 10}, {0xA009, 2}, {0x8008, 2}},
         {8, 10, 30, 31}, {0x40}, "0000"},
        {"FS306", {.mapper = 544}, {{0x8000, 1}, {0xA000, 2}, {0x9C00, 3}, {0x9800, 2}, {0x9C04, 1}, {0xBC00, 1}},
         {1, 2, 3, 31}, {0, 16}, "1011"},
    });
}
// clang-format on

TEST(Vrc24, EachWiringReachesAllFourRegisters) {
    struct Case {
        u16 mapper;
        u8 submapper;
        u16 a0, a1;
    };
    // The four registers hold the low and high nibbles of the last two CHR banks, so writing 1, 2,
    // 3 and 4 gives 0x21 and 0x43. With a0 and a1 exchanged the result would be 0x31 and 0x42.
    // Submapper 0 is listed with two pairs of lines, since it has to answer to both.
    for (const Case& c : {Case{21, 0, 2, 4},
                          {21, 0, 0x40, 0x80},
                          {21, 1, 2, 4},
                          {21, 2, 0x40, 0x80},
                          {23, 0, 1, 2},
                          {23, 0, 4, 8},
                          {23, 1, 1, 2},
                          {23, 2, 4, 8},
                          {23, 3, 1, 2},
                          {25, 0, 2, 1},
                          {25, 0, 8, 4},
                          {25, 1, 2, 1},
                          {25, 2, 8, 4},
                          {25, 3, 2, 1},
                          {298, 0, 2, 1}})
        expect_banks(
            {{"wiring",
              {.mapper = c.mapper, .submapper = c.submapper},
              {{0xE000, 1}, {u16(0xE000 | c.a0), 2}, {u16(0xE000 | c.a1), 3}, {u16(0xE000 | c.a0 | c.a1), 4}},
              {},
              {0, 0, 0, 0, 0, 0, 0x21, 0x43}}});

    EXPECT_EQ(failure(cartridge::build(make_image({.mapper = 21, .submapper = 3}), Rig::CYCLE)),
              "mapper 21 is not implemented yet");
}

TEST(Konami, PrgRamAnswersOnceEnabled) {
    for (const auto& [mapper, enable] :
         {std::pair<u16, Write>{21, {0x9004, 0x01}}, {24, {0xB003, 0x80}}, {85, {0xE000, 0x80}}}) {
        // The first write comes before the enabling one and must be lost. The bus holds 0xFF
        // during the reads, so a 0 proves that the RAM answered, and 0xFF shows that nothing did.
        Rig rig({.mapper = mapper}), without_ram({.mapper = mapper, .prg_ram = 0});
        rig.store({{0x6000, 1}, enable, {0x6001, 2}});
        EXPECT_EQ(rig.read(0x6000, 0xFF), 0);
        EXPECT_EQ(rig.read(0x6001, 0xFF), 2);
        without_ram.store({enable});
        EXPECT_EQ(without_ram.read(0x6000, 0xFF), 0xFF);
    }
}

TEST(Vrc24, AVrc2WithoutRamRemembersOneBit) {
    Rig bare({.mapper = 22, .prg_ram = 0}), with_ram({.mapper = 22});
    // Only bit 0 is kept, for the whole of $6000 to $6FFF, and the remaining bits come from the
    // bus: 0x60 reads as 0x61. The write to 0x7000 must neither clear the bit nor be read back.
    bare.store({{0x6000, 0x0F}, {0x7000, 0}});
    with_ram.store({{0x6000, 0x0F}});
    EXPECT_EQ(bare.read(0x6FFF, 0x60), 0x61);
    EXPECT_EQ(bare.read(0x7000, 0x70), 0x70);
    EXPECT_EQ(with_ram.read(0x6000, 0x60), 0x0F);
}

// Writes keep a register's other bits, so a stray one would reach the banks that a board such as the FS306 records.
TEST(Vrc24, RefusesAStateWithATenthChrBit) {
    Rig rig({.mapper = 23});
    Bytes state = rig.save_state();
    // This is the high byte of the register, so 1 sets the ninth bit, which is allowed, and 2 sets
    // the tenth.
    u8& top_of_last_register = state[state.size() - 2];
    top_of_last_register = 1;
    EXPECT_TRUE(rig.load_state(state));
    top_of_last_register = 2;
    EXPECT_FALSE(rig.load_state(state));
}

TEST(Konami, InterruptsFireOnTheirCycle) {
    // An up-counter fires on overflow, so a latch of 0xF6 takes 10 cycles and the VRC3 nibbles 6,
    // F, E, F, read as 0xFEF6, take 266. In eight-bit mode only 0xF0 counts, giving 16. A scanline
    // lasts 341/3 cycles; the remainder carries over, which makes the pattern 114, 114, 113, and
    // three lines take exactly 341. TH2131 takes 4096 cycles for each unit of the upper nibble.
    // Rows ending in -1 stop after one interrupt.
    struct Case {
        const char* name;
        Cart cart;
        std::vector<Write> setup;
        Write acknowledge;
        std::vector<i64>
            cycles; ///< From the write that starts the counter, then from each acknowledge; -1 is never.
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"VRC4 lines", {.mapper = 23}, {{0xF000, 15}, {0xF001, 15}, {0xF002, 3}}, {0xF003, 0}, {114, 114, 113, 114}},
        {"VRC4 cycles, once", {.mapper = 23}, {{0xF000, 6}, {0xF001, 15}, {0xF002, 6}}, {0xF003, 0}, {10, -1}},
        {"VRC2", {.mapper = 23, .submapper = 3}, {{0xF002, 6}}, {0xF003, 0}, {-1}},
        {"TF1201 runs on", {.mapper = 298}, {{0xF000, 6}, {0xF002, 15}, {0xF001, 6}}, {0xF003, 0}, {10, 10}},
        {"VRC6", {.mapper = 26}, {{0x9003, 1}, {0xF000, 0xF6}, {0xF002, 7}}, {0xF001, 0}, {10, 10}},
        {"VRC7", {.mapper = 85}, {{0xE010, 0xFD}, {0xF000, 3}}, {0xF008, 0}, {341, 341}},
        {"VRC3", {.mapper = 73}, {{0x8000, 6}, {0x9000, 15}, {0xA000, 14}, {0xB000, 15}, {0xC000, 3}}, {0xD000, 0},
         {266, 266}},
        {"VRC3 eight bits, once", {.mapper = 73}, {{0x9000, 15}, {0xA000, 1}, {0xC000, 6}}, {0xD000, 0}, {16, -1}},
        {"two nibbles", {.mapper = 222}, {{0xF000, 0}, {0xF001, 0xDD}, {0xF002, 0}}, {0xF003, 0}, {64 + 17 * 128, 128}},
        {"TH2131", {.mapper = 308}, {{0xF003, 0x20}, {0xF001, 0}}, {0xF000, 0}, {8192, -1}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.cart);
        rig.store(c.setup);
        for (const i64 cycles : c.cycles) {
            // The cycle of the write itself is the first that counts.
            EXPECT_EQ(rig.cycles_to_irq(), cycles < 0 ? -1 : cycles - 1);
            rig.write(c.acknowledge.address, c.acknowledge.value);
        }
    }
}

TEST(Th2131, TheLineFallsByItself) {
    Rig rig({.mapper = 308});
    rig.store({{0xF003, 0x10}, {0xF001, 0}});
    // Everything below is counted from the rise, which leaves the line high for 2048 cycles.
    ASSERT_EQ(rig.cycles_to_irq(), 4095);
    rig.idle(2047);
    EXPECT_TRUE(rig->irq());
    rig.idle(1);
    EXPECT_FALSE(rig->irq());
}

TEST(KidDracula272, Counts86FallsOfA13) {
    Rig rig({.mapper = 272});
    // Each pass has two addresses with A13 high and then two with it low, which makes one fall.
    // Counting reads, or changes within a half, would give another number.
    const auto falls_to_irq = [&rig](int limit) {
        for (int falls = 1; falls <= limit; ++falls) {
            for (const u16 address : {0x2000, 0x23C0, 0x0000, 0x1008}) rig.ppu_read(address);
            if (rig->irq()) return falls;
        }
        return -1;
    };
    rig.write(0xC008, 0);
    EXPECT_EQ(falls_to_irq(100), 86);
    rig.write(0xC004, 0);
    EXPECT_EQ(falls_to_irq(50), -1);
    rig.write(0xC00C, 0);
    EXPECT_EQ(falls_to_irq(100), -1);
    // Starting again needs the full 86 falls, whatever was counted before.
    rig.write(0xC008, 0);
    EXPECT_EQ(falls_to_irq(100), 86);
    rig.store({{0xC004, 0}, {0x800C, 0}});
    // The line was acknowledged one write earlier and no fall has happened since, so the write to
    // 0x800C raised it.
    EXPECT_TRUE(rig->irq());
}

TEST(Fs306, WritesToRomMoveTheChrRam) {
    Rig rig({.mapper = 544});
    const auto show = [&rig](u8 bank) { rig.store({{0xB000, u8(bank & 15)}, {0xB400, u8(bank >> 4)}}); };
    // The bank must be shown first, as the read and the write both go through whatever is at PPU
    // address 0.
    const auto first_byte = [&](u8 bank) { return show(bank), rig.ppu_read(0); };
    const auto write = [&](u8 bank, u8 value) { show(bank), rig.ppu_write(0, value); };

    write(41, 0x12);
    // Bank 0x48 is ROM, and writing there moves the RAM. Banks 41, 43 and later 5 all show the
    // stored 0x12, so the same RAM has moved, while 0xFF means ROM. The three ROM writes carry the
    // same 0x34, so only the bank written to can tell them apart.
    write(0x48, 0x34);
    EXPECT_EQ(first_byte(43), 0x12);
    EXPECT_EQ(first_byte(42), 0x00);
    EXPECT_EQ(first_byte(44), 0xFF);
    write(0xC8, 0x34);
    EXPECT_EQ(first_byte(5), 0x12);
    EXPECT_EQ(first_byte(41), 0xFF);
    write(0x90, 0x34);
    EXPECT_EQ(first_byte(5), 0xFF);

    EXPECT_EQ(Rig({.mapper = 544, .chr = 0}).ppu_read(0), std::nullopt);
}

TEST(T230, AWordWrittenToTheEepromOutlastsThePower) {
    const Cart cart = {.mapper = 529, .prg_nvram = 256};
    // Sends the highest bit first. Each bit takes two writes: data with bit 2 set as chip select,
    // then the same again with bit 1 raised as the clock edge.
    const auto send = [](Rig& rig, u32 bits, int count) {
        while (count-- > 0) rig.store({{0x8800, u8(4 | bit(bits, count))}, {0x8800, u8(6 | bit(bits, count))}});
    };
    Rig rig(cart), next_day(cart);
    // The chip ignores writes until this command enables them. The next one holds a start bit, a
    // two-bit opcode, eight address bits and 16 data bits, 27 in all, and stores 0xBEEF as word 5.
    // Writing 0 in between drops the select line and so ends a command.
    send(rig, 0b100'11000000, 11);
    rig.write(0x8800, 0);
    send(rig, 0b101'00000101 << 16 | 0xBEEF, 27);
    rig.write(0x8800, 0);

    ASSERT_EQ(rig->battery_ram()->size(), 256u);
    ASSERT_TRUE(next_day->restore_battery(*rig->battery_ram()));
    send(next_day, 0b110'00000101, 11);
    u16 word = 0;
    for (int i = 0; i < 16; ++i) {
        // Every further clock shifts out one bit of the word, highest first.
        send(next_day, 0, 1);
        word = word << 1 | next_day.read(0x5000);
    }
    EXPECT_EQ(word, 0xBEEF);

    // The battery flag alone, without the EEPROM's memory, gives nothing to save.
    EXPECT_FALSE(Rig({.mapper = 529, .battery = true})->battery_ram());
}

/// The board's sound in units of `gain`, once every `stride` cycles.
std::vector<int> listen(Rig& rig, double gain, int count, int stride) {
    std::vector<int> levels;
    for (; count > 0; --count) {
        // Rounding hides floating-point noise. The level is taken before the stride, so the first
        // entry is the present output.
        levels.push_back(std::lround(rig->expansion() / gain));
        rig.idle(stride);
    }
    return levels;
}

// Duty 2 plays three steps of 16 at volume 9, and period 0x123 makes a step 0x124 cycles long. The
// shift by 8 turns 0x123 into 1, or two cycles a step. The saw adds 43 on every second step and
// outputs the sum divided by 8: 43, 86, 129, 172 and 215 give 5, 10, 16, 21 and 26. The sixth sum,
// 258, wraps to 2 and gives 0, then the seventh addition is replaced by a reset. While halted, the
// pulse holds its volume and the saw stays at 0.
TEST(Vrc6, Waveforms) {
    struct Case {
        const char* name;
        std::vector<Write> writes;
        int cycles_per_step;
        std::vector<int> levels;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"pulse", {{0x9000, 0x29}, {0x9001, 0x23}, {0x9002, 0x81}}, 0x124,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 0}},
        {"shifted period", {{0x9003, 6}, {0xA000, 0x75}, {0xA001, 0x23}, {0xA003, 0x81}}, 2,
         {0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 0}},
        {"overflowing saw", {{0xB000, 43}, {0xB002, 0x80}}, 1, {0, 5, 5, 10, 10, 16, 16, 21, 21, 26, 26, 0, 0, 0, 0, 5}},
        {"halted", {{0x9003, 1}, {0x9000, 0x83}, {0x9002, 0x80}, {0xB000, 43}, {0xB002, 0x80}}, 3, {3, 3, 3}},
        {"disabled", {{0x9000, 0x83}, {0x9002, 0x80}, {0xB000, 43}, {0xB002, 0x80}, {0x9002, 0}, {0xB002, 0}}, 3, {0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Rig rig({.mapper = 24});
        rig.store(c.writes);
        EXPECT_EQ(listen(rig, 0.010190416711661683, c.levels.size(), c.cycles_per_step), c.levels) << c.name;
    }
}

TEST(Vrc7, PlaysASampleEvery36CyclesUntilSilenced) {
    constexpr double GAIN = 0.0011702956743776891;
    Rig rig({.mapper = 85});
    ym2413::opll::OPLL chip(ym2413::variants::DS1001);
    // Plays the same note on the board and on the reference chip. A write and 8 idle cycles make 9
    // CPU cycles, or 18 chip clocks, so the four writes last exactly one sample.
    const auto key_on = [&] {
        for (const Write& w : {Write{0x9010, 0x30}, {0x9030, 0x30}, {0x9010, 0x20}, {0x9030, 0x1B}}) {
            chip.write(w.address == 0x9030, w.value);
            chip.run(2 * 9);
            rig.write(w.address, w.value);
            rig.idle(8);
        }
    };
    key_on();

    // The last write left the board 9 cycles into a batch, which ends 27 cycles after the next sample does.
    rig.idle(27);
    // With the sample already made during key_on, this gives the 200 that are compared.
    chip.run(199 * 72);
    std::vector<int> expected;
    chip.take_outputs([&](i32 melody, i32) { expected.push_back(melody); });
    // Guards against comparing silence with silence.
    ASSERT_NE(expected.back(), 0);
    EXPECT_EQ(listen(rig, GAIN, 200, 36), expected);

    const std::vector<int> silence(200);
    rig.write(0xE000, 0x40);
    EXPECT_EQ(listen(rig, GAIN, 200, 36), silence);
    rig.write(0xE000, 0x00);
    rig.idle(72); // The sample that was under way is still finished.
    EXPECT_EQ(listen(rig, GAIN, 200, 36), silence);

    // Only the rise of the bit resets the chip, so a note written while it is held starts with the release.
    rig.write(0xE000, 0x40);
    key_on();
    rig.write(0xE000, 0x40);
    EXPECT_EQ(listen(rig, GAIN, 200, 36), silence);
    rig.write(0xE000, 0x00);
    EXPECT_NE(listen(rig, GAIN, 200, 36), silence);
}

TEST(Vrc7, TheSynthesizersRecordIsCheckedAndLosesItsTrace) {
    constexpr u64 LEFTOVER = 435, SLOT = 443, SUM = 467, TRACE = 475, REGISTER_COUNT = 477, ENVELOPE = 622;
    // The offsets below point into this record, so its size is checked before they are used. A
    // changed layout needs new offsets.
    const ym2413::opll::OPLL chip(ym2413::variants::DS1001);
    const Bytes good = state::encode(chip);
    ASSERT_EQ(good.size(), 1978u);

    // Replaces one byte and returns the decoder's message, which is empty if the record is
    // accepted.
    const auto refusal = [&](u64 offset, u8 value) {
        Bytes bad = good;
        bad[offset] = value;
        return failure(state::decode(bad, chip));
    };
    EXPECT_EQ(refusal(REGISTER_COUNT, 63), "registers: 64 bytes");
    // These are the largest or smallest values still allowed, and the joined string is empty only
    // if all three pass. The loop below goes one past the limits, as with 4 after 3 and 18 after
    // 17.
    EXPECT_EQ(refusal(LEFTOVER, 3) + refusal(SLOT, 17) + refusal(ENVELOPE, 0), "");
    for (const auto& [offset, value] : {std::pair<u64, u8>{LEFTOVER - 4, 2},
                                        {LEFTOVER, 4},
                                        {SLOT, 18},
                                        {SUM, 1},
                                        {ENVELOPE, 128},
                                        {good.size() - 8, 9}})
        EXPECT_NE(refusal(offset, value), "") << offset;

    // Marks the optional trace as present and inserts its encoding right behind the mark. Decoding
    // must accept it, yet encoding again yields the record without a trace.
    Bytes traced = good;
    traced[TRACE] = 1;
    const Bytes trace = state::encode(std::vector<std::vector<std::pair<i32, i32>>>{{{1, 2}}});
    traced.insert(traced.begin() + TRACE + 1, trace.begin(), trace.end());
    EXPECT_EQ(state::encode(state::decode(traced, chip).value()), good);
}

} // namespace
} // namespace trevane::test
