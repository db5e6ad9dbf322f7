/*
 * Interprets the microcontroller one instruction cycle at a time and wires it to a cartridge. Each
 * cycle clocks the timer, then either sits out the second half of a jump or fetches a word, which
 * execute sorts by opcode range. Operands pass through load and store, which give the special file
 * addresses their behaviour. The board remembers the address of the latest CPU access, and on one
 * M2 cycle in four puts its lines on the input pins, runs the chip and takes the interrupt level
 * from port A.
 */
#include "cartridge/boards/pic16c54.hpp"

namespace trevane::cartridge::pic16c54 {

Pic16c54::Pic16c54(ByteSpan rom) : program(WORDS) {
    // The bytes $34 $0A make the word $A34. An odd byte at the end is dropped.
    for (u32 i = 0; i < WORDS && 2 * i + 1 < rom.size(); ++i)
        program[i] = (rom[2 * i + 1] & 0x0F) << 8 | rom[2 * i];
    registers[STATUS] = TO | PD;
    registers[FSR] = FSR_UNUSED;
}

void Pic16c54::cycle() {
    // The timer runs ahead of the stall test, so it also counts the second cycle of a jump.
    clock_timer();
    if (stall != 0) {
        --stall;
        return;
    }
    const u16 word = program[pc];
    // The counter moves on before the word executes, so CALL pushes the address after itself and
    // PCL reads as that address too.
    pc = (pc + 1) % WORDS;
    // A skipped word is still fetched and costs its cycle, and the flag is cleared so that only
    // one word is passed over.
    if (!std::exchange(skip, false)) execute(word);
}

void Pic16c54::clock_timer() {
    // The reset value of `option` has this bit set, so TMR0 stands still until the program clears
    // it.
    if (option & T0CS) return;
    if (timer_hold != 0) {
        --timer_hold;
        return;
    }
    if (!(option & PSA)) {
        // PS = 0 divides by 2 and PS = 7 by 256. If the program lowers PS below the current count,
        // the next clock ends the period.
        if (++prescaler < 2u << (option & PS)) return;
        prescaler = 0;
    }
    registers[TMR0] = (registers[TMR0] + 1) & 0xFF;
}

void Pic16c54::execute(u16 word) {
    // The ranges have to be tested in this order, since control words also lie below $400.
    if (word < 0x020) return execute_control(word);
    if (word < 0x400) return execute_byte_operation(word);

    const u8 f = file_address(word), mask = 1 << (word >> 5 & 7), literal = word & 0xFF;
    const auto logic = [this](u8 result) {
        w = result;
        set_flag(Z, result == 0);
    };
    switch (word >> 8) {
    // On a port, load gives the pin levels for inputs, so BCF and BSF also copy those levels into
    // the output latch.
    case 0x4: return store(f, load(f) & ~mask); // BCF
    case 0x5: return store(f, load(f) | mask);  // BSF
    case 0x6: skip = !(load(f) & mask); break;  // BTFSC
    case 0x7: skip = load(f) & mask; break;     // BTFSS
    case 0x8:                                   // RETLW
        w = literal;
        // The lower entry moves up and also stays where it is, so returning too often keeps going
        // to that address.
        return jump(std::exchange(stack[0], stack[1]));
    case 0x9: // CALL
        // A third nested call loses the oldest return address. The literal has eight bits, so
        // calls reach only the first 256 words.
        stack = {pc, stack[0]};
        return jump(literal);
    // The ninth address bit lies in the opcode nibble, hence two cases: $B12 goes to $112.
    case 0xA:
    case 0xB: return jump(word % WORDS); // GOTO
    case 0xC: w = literal; break;        // MOVLW
    case 0xD: return logic(w | literal); // IORLW
    case 0xE: return logic(w & literal); // ANDLW
    case 0xF: return logic(w ^ literal); // XORLW
    }
}

void Pic16c54::execute_control(u16 word) {
    switch (word) {
    case 2: option = w & 0x3F; break;             // OPTION
    // Stepping back makes the chip fetch this same word forever.
    case 3: pc = (pc + WORDS - 1) % WORDS; break; // SLEEP, from which nothing wakes the chip
    case 5: tris_a = w & 0x0F; break;             // TRIS
    case 6: tris_b = w; break;
    }
}

/// Carries are set before the result is stored, so a result that goes to STATUS replaces them, and the Z of an
/// addition or subtraction too. Every other Z is set last.
void Pic16c54::execute_byte_operation(u16 word) {
    const u8 address = file_address(word), f = load(address);
    // Taken before any flag changes, because the rotations shift the old carry in.
    const bool carry = registers[STATUS] & C;

    const auto move = [&](u8 result) {
        if (bit(word, 5)) store(address, result);
        else w = result;
    };
    const auto logic = [&](u8 result) {
        move(result);
        set_flag(Z, result == 0);
    };
    // Subtraction comes here as f + ~w + 1, so C means that there was no borrow: 5 - 3 sums to
    // $102 and sets C, while 3 - 5 gives $FE and clears it.
    const auto add = [&](u8 addend, bool carry_in) {
        const unsigned sum = f + addend + carry_in;
        set_flag(C, sum > 0xFF);
        set_flag(DC, (f & 0x0F) + (addend & 0x0F) + carry_in > 0x0F);
        set_flag(Z, (sum & 0xFF) == 0);
        move(sum);
    };
    // Leaves the flags alone. Counting down from 1 skips the next word, but from 0 it wraps to $FF
    // and does not.
    const auto count = [&](u8 result) {
        move(result);
        skip = result == 0;
    };
    const auto rotate = [&](u8 result, bool carry_out) {
        set_flag(C, carry_out);
        move(result);
    };

    switch (word >> 6) {
    case 0x0: return move(w);                                // MOVWF
    case 0x1: return logic(0);                               // CLRW, CLRF
    case 0x2: return add(~w, true);                          // SUBWF
    case 0x3: return logic(f - 1);                           // DECF
    case 0x4: return logic(f | w);                           // IORWF
    case 0x5: return logic(f & w);                           // ANDWF
    case 0x6: return logic(f ^ w);                           // XORWF
    case 0x7: return add(w, false);                          // ADDWF
    case 0x8: return logic(f);                               // MOVF
    case 0x9: return logic(~f);                              // COMF
    case 0xA: return logic(f + 1);                           // INCF
    case 0xB: return count(f - 1);                           // DECFSZ
    case 0xC: return rotate(carry << 7 | f >> 1, bit(f, 0)); // RRF
    case 0xD: return rotate(f << 1 | carry, bit(f, 7));      // RLF
    case 0xE: return move(std::rotl(f, 4));                  // SWAPF
    case 0xF: return count(f + 1);                           // INCFSZ
    }
}

// Operand 0 stands for the file that FSR points to. If FSR points to 0 as well, the address stays
// INDF, which loads as 0 and ignores stores.
u8 Pic16c54::file_address(u16 word) const { return ((word & 0x1F) == INDF ? registers[FSR] : word) & 0x1F; }

u8 Pic16c54::load(u8 address) const {
    switch (address) {
    case INDF: return 0;
    case PCL: return pc & 0xFF;
    case PORT_A: return with_bits(registers[PORT_A], tris_a, pins_a) & 0x0F;
    case PORT_B: return with_bits(registers[PORT_B], tris_b, pins_b);
    default: return registers[address];
    }
}

void Pic16c54::store(u8 address, u8 value) {
    switch (address) {
    case INDF: break;
    case TMR0:
        registers[TMR0] = value;
        prescaler = 0;
        timer_hold = 2;
        break;
    // A computed jump has only eight bits, so it lands in the first 256 words, and it takes a
    // second cycle like any other.
    case PCL: return jump(value);
    case STATUS: registers[STATUS] = with_bits(value, TO | PD, registers[STATUS]); break;
    case FSR: registers[FSR] = value | FSR_UNUSED; break;
    default: registers[address] = value;
    }
}

void Pic16c54::jump(u32 address) {
    pc = address;
    stall = 1;
}

namespace {

/// Mapper 355: NROM with a microcontroller that runs on M2, watches the address bus and pulls /IRQ with RA0.
/// Its program follows the CHR in the image.
class Block355 final : public Saved<Block355> {
public:
    Block355(const RomImage& image, Ticks cycle) : Saved(image, cycle), pic(image.misc.view()) {
        b.map_whole(0, 0);
    }

    bool snoops_cpu_reads() const override { return true; }
    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    CpuRead cpu_read(u16 at, Ticks) override {
        address = at;
        return b.base_cpu_read(at);
    }

    void cpu_write(u16 at, u8 value, Ticks) override {
        address = at;
        b.base_cpu_write(at, value);
    }

    void m2(Ticks) override {
        divider = (divider + 1) % CLOCKS_PER_INSTRUCTION;
        if (divider != 0) return;
        // A4 goes to RA3, A5 to RA2 and A6 to RA1, while RA0 is held high. Address $0050 gives
        // %1011.
        pic.pins_a = lines(4, 5, 6) << 1 | 1;
        pic.pins_b = lines(14, 13, 8, 9, 11, 10, 7, 12);
        pic.cycle();
        // Pin 0 pulls the line only as an output with its latch at 0. All pins start as inputs, so
        // no interrupt is pending until the program sets TRIS.
        irq_ = bit(pic.low_outputs_a(), 0);
    }

    void record(auto& r) { r(b, pic, address, below(CLOCKS_PER_INSTRUCTION, divider), irq_); }

private:
    static constexpr u8 CLOCKS_PER_INSTRUCTION = 4;

    /// The levels of these address lines as a number, the first of them as its highest bit.
    u32 lines(auto... numbers) const {
        u32 levels = 0;
        ((levels = levels << 1 | bit(address, numbers)), ...);
        return levels;
    }

    Pic16c54 pic;
    u16 address = 0;
    u8 divider = 0;
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    return mapper == 355 ? make<Block355>(image, cycle) : nullptr;
}

} // namespace trevane::cartridge::pic16c54
