/*
 * Runs short hand-assembled programs on a Pic16c54 and compares its registers, flags and W
 * afterwards. rom packs the words into bytes, run clocks the chip, and the internals are read back
 * by decoding the start of its saved state. The Block355 tests then put the same chip on a
 * cartridge board, where its port pins watch CPU address lines and one output pulls the interrupt
 * line. Cycle counts matter throughout: the board gives the chip one cycle for four of the CPU's.
 */
#include <gtest/gtest.h>

#include "cartridge/boards/pic16c54.hpp"
#include "support/rig.hpp"

namespace trevane::test {
namespace {

using cartridge::pic16c54::Pic16c54;
using Words = std::vector<u16>;

// An instruction is the sum of its opcode and operands. `F` sends a result back to its register, not to W.
constexpr u16 NOP = 0, OPTION = 0x002, SLEEP = 0x003, TRIS = 0, MOVWF = 0x020, CLRW = 0x040, CLRF = 0x060,
              SUBWF = 0x080, DECF = 0x0C0, IORWF = 0x100, ANDWF = 0x140, XORWF = 0x180, ADDWF = 0x1C0, MOVF = 0x200,
              COMF = 0x240, INCF = 0x280, DECFSZ = 0x2C0, RRF = 0x300, RLF = 0x340, SWAPF = 0x380, INCFSZ = 0x3C0,
              BCF = 0x400, BSF = 0x500, BTFSC = 0x600, BTFSS = 0x700, RETLW = 0x800, CALL = 0x900, GOTO = 0xA00,
              MOVLW = 0xC00, IORLW = 0xD00, ANDLW = 0xE00, XORLW = 0xF00, F = 0x20, BIT = 0x20;
constexpr u16 INDF = 0, TMR0 = 1, PCL = 2, STATUS = 3, FSR = 4, PORT_A = 5, PORT_B = 6, X = 9;
constexpr u8 C = 1, DC = 2, Z = 4;

// Words are stored low byte first with the four unused top bits set, so GOTO + 4, which is 0xA04,
// becomes 0x04, 0xFA.
Bytes rom(const Words& words) {
    Bytes bytes;
    for (const u16 word : words) bytes.insert(bytes.end(), {u8(word), u8(word >> 8 | 0xF0)});
    return bytes;
}

/// The start of the chip's record.
struct Inside {
    Words program;
    std::array<u32, 32> registers;
    u32 w;

    // The fields must keep the order and types of the chip's own record, because run decodes this
    // struct from the leading bytes of a longer encoding.
    void record(auto& r) { r(program, registers, w); }
};

/// After the NOP at the reset vector and `cycles` more.
Inside run(const Words& words, u64 cycles) {
    Pic16c54 pic(rom(words));
    pic.pins_a = 0x05;
    pic.pins_b = 0xA5;
    for (u64 i = 0; i <= cycles; ++i) pic.cycle();
    return *state::decode<Inside>(state::encode(pic));
}

// clang-format off
TEST(Pic16c54, ResultsAndFlags) {
    struct Case { u16 word; u8 x, w, flags, new_x, new_w, new_flags; };
    // SUBWF takes W from the register, and C and DC set mean no borrow: 5 - 0 sets both, while 0 -
    // 1 gives 0xFF with both clear. Rotates pass through C, so 0x02 rotated right with C set
    // becomes 0x81.
    for (const Case& c : std::vector<Case>{
             {ADDWF + X, 0x88, 0x78, 0, 0x88, 0x00, C | DC | Z},
             {ADDWF + X + F, 0x87, 0x78, C | DC | Z, 0xFF, 0x78, 0},
             {SUBWF + X, 0x42, 0x42, 0, 0x42, 0x00, C | DC | Z},
             {SUBWF + X, 0x00, 0x01, C | DC, 0x00, 0xFF, 0},
             {SUBWF + X, 0x05, 0x00, 0, 0x05, 0x05, C | DC},
             {DECF + X + F, 0x01, 7, C, 0x00, 7, C | Z},
             {INCF + X, 0xFF, 7, 0, 0xFF, 0x00, Z},
             {IORWF + X, 0x0C, 0x0A, Z, 0x0C, 0x0E, 0},
             {ANDWF + X, 0x0C, 0x0A, 0, 0x0C, 0x08, 0},
             {XORWF + X, 0x0C, 0x0A, 0, 0x0C, 0x06, 0},
             {COMF + X, 0xFF, 7, 0, 0xFF, 0x00, Z},
             {RRF + X + F, 0x02, 7, C, 0x81, 7, 0},
             {RLF + X + F, 0x80, 7, 0, 0x00, 7, C},
             {SWAPF + X, 0x1E, 7, Z, 0x1E, 0xE1, Z},
             {CLRW, 9, 7, 0, 9, 0, Z},
             {BCF + X + 7 * BIT, 0xFF, 7, 0, 0x7F, 7, 0},
             {BSF + X + 2 * BIT, 0x01, 7, 0, 0x05, 7, 0},
             {IORLW + 0x0C, 0, 0x0A, Z, 0, 0x0E, 0},
             {ANDLW + 0x05, 0, 0x0A, 0, 0, 0x00, Z},
             {XORLW + 0x0C, 0, 0x0A, 0, 0, 0x06, 0},
             {CLRF + STATUS, 0, 7, C | DC, 0, 7, Z},
             {ADDWF + STATUS + F, 0, 0xE8, 0, 0, 0xE8, 0},
             {CLRF + INDF, 9, 7, 0, 9, 7, Z},
         }) {
        SCOPED_TRACE(c.word);
        // W is loaded last because the register and STATUS are both filled through it. The two
        // move instructions used here leave the flags alone, so the tested word, sixth in line,
        // sees exactly the case's inputs.
        const Inside pic =
            run({u16(MOVLW + c.x), MOVWF + X, u16(MOVLW + c.flags), MOVWF + STATUS, u16(MOVLW + c.w), c.word}, 6);
        EXPECT_EQ(pic.registers[X], c.new_x);
        EXPECT_EQ(pic.w, c.new_w);
        EXPECT_EQ(pic.registers[STATUS], 0x18u | c.new_flags);
    }
}

TEST(Pic16c54, ProgramsLeaveTheirResultInW) {
    struct Case { const char* name; Words words; u64 cycles; u8 w; };
    // The cycle counts place the end exactly, with jumps, calls, returns and taken skips costing
    // two. "indirect" gives 0xEA because the top three bits of FSR read as ones: 0xE9 + 1. "port
    // A" mixes input bits 01 from the pins with output bits 10 from the latch, giving 0x09. "timer
    // held" reads 10 four cycles after storing 8, as the write stops the timer for two of them.
    for (const Case& c : std::vector<Case>{
             {"indirect", {MOVLW + X, MOVWF + FSR, INCF + INDF + F, MOVF + FSR, ADDWF + X}, 5, 0xEA},
             {"port A", {MOVLW + 0xFA, MOVWF + PORT_A, MOVLW + 3, TRIS + PORT_A, MOVF + PORT_A}, 5, 0x09},
             {"port B", {MOVLW + 0xF0, TRIS + PORT_B, MOVF + PORT_B}, 3, 0xA0},
             {"table", {MOVLW + 1, ADDWF + PCL + F, RETLW + 7, RETLW + 8}, 4, 8},
             {"a jump's second cycle", {MOVLW + 1, ADDWF + PCL + F, RETLW + 7, RETLW + 8}, 3, 1},
             {"nested calls", {CALL + 3, XORLW + 0x10, SLEEP, CALL + 5, RETLW + 2, RETLW + 1}, 20, 0x12},
             {"a return keeps the lower entry", {CALL + 3, XORLW + 1, RETLW + 6, CALL + 5, RETLW + 2, RETLW + 4}, 12, 7},
             {"skips", {DECF + X + F, INCFSZ + X + F, IORLW + 1, BTFSC + X, IORLW + 2, BTFSS + X, IORLW + 4}, 7, 4},
             {"timer stopped", {NOP, NOP, MOVF + TMR0}, 3, 0},
             {"timer held", {MOVLW + 8, OPTION, MOVWF + TMR0, NOP, NOP, NOP, MOVF + TMR0}, 7, 10},
             {"timer by four", {MOVLW + 1, OPTION, NOP, NOP, NOP, NOP, NOP, NOP, NOP, MOVF + TMR0}, 10, 2},
         })
        EXPECT_EQ(run(c.words, c.cycles).w, c.w) << c.name;
}

/// Waits for A12, counts down from 10, interrupts, and lets go when A4 is high.
const Words TIMER = {
    BTFSS + PORT_B, GOTO + 0,
    MOVLW + 10, MOVWF + X,
    DECFSZ + X + F, GOTO + 4,
    MOVLW + 0x0E, TRIS + PORT_A,
    BTFSS + PORT_A + 3 * BIT, GOTO + 8,
    BSF + PORT_A, SLEEP,
};
// clang-format on

TEST(Block355, TheProgramDrivesTheInterruptLine) {
    Rig rig({.mapper = 355, .misc = rom(TIMER)});
    rig.idle(4 * (1 + 3 * 100) - 1); // The reset vector and a hundred polls, but for one cycle.
    rig.read(0x1000);
    // The skip takes 2 chip cycles, loading the counter 2, nine rounds of DECFSZ and GOTO 3
    // apiece, the last DECFSZ 2, and MOVLW with TRIS 2. That makes 35 chip cycles, or 140 of the
    // CPU's.
    EXPECT_EQ(rig.cycles_to_irq(), 4 * (2 + 2 + (9 * 3 + 2) + 2));

    rig.idle(4 * 3 * 10);
    rig.write(0x8010, 0);
    // The taken skip and BSF need three chip cycles, or twelve CPU cycles. The write used one and
    // this idles ten, leaving the release to the very next cycle.
    rig.idle(4 * 3 - 2);
    EXPECT_TRUE(rig->irq());
    rig.idle(1);
    EXPECT_FALSE(rig->irq());
}

TEST(Block355, AStateBringsItsProgram) {
    Rig rig({.mapper = 355});
    // The receiving rig was given no program, so the interrupt has to come from the loaded one:
    // the reset NOP, then TRIS with W at 0 turning the pins into outputs.
    ASSERT_TRUE(rig.load_state(Rig({.mapper = 355, .misc = rom({TRIS + PORT_A})}).save_state()));
    EXPECT_EQ(rig.cycles_to_irq(100), 4 * 2);
}

TEST(Pic16c54, RefusesAProgramOfAnotherShape) {
    const Pic16c54 pic(ByteSpan{});
    const Bytes record = state::encode(pic);
    for (const Words& words : {Words(512, 0xFFF), Words(512, 0x1000), Words(511)}) {
        // The program leads the record, so new words can be spliced in front of the unchanged
        // rest. 0x1000 does not fit in twelve bits and 511 words are one short; both must be
        // refused.
        Bytes changed = state::encode(words);
        changed.insert(changed.end(), record.begin() + state::encode(Words(512)).size(), record.end());
        EXPECT_EQ(state::decode(changed, pic).has_value(), words[0] == 0xFFF);
    }
}

TEST(Block355, EachPinSeesItsAddressLine) {
    const auto expect_wired = [](u16 port, u16 pin, unsigned line) {
        for (const u16 address : {u16(1 << line), u16(~(1 << line))}) {
            // BTFSC skips TRIS when the pin is low, so the interrupt mirrors the pin. Trying the
            // line alone high and then alone low also catches a pin wired to some other line.
            Rig rig({.mapper = 355, .misc = rom({u16(BTFSC + port + pin * BIT), TRIS + PORT_A, SLEEP})});
            rig.read(address);
            rig.idle(20);
            EXPECT_EQ(rig->irq(), bit(address, line)) << "A" << line;
        }
    };
    // Pin 0 of port A is left out because it is the output that drives the interrupt.
    for (u16 pin = 1; const unsigned line : {6, 5, 4}) expect_wired(PORT_A, pin++, line);
    for (u16 pin = 0; const unsigned line : {12, 7, 10, 11, 9, 8, 13, 14}) expect_wired(PORT_B, pin++, line);
}

} // namespace
} // namespace trevane::test
