/*
 * Runs single instructions on a processor whose bus is plain memory with a log, then compares
 * registers, flags and bus traffic with values written out by hand. Most tests build a machine
 * from a few bytes of code and look up expectations in a table of cases. The bus can also raise an
 * interrupt in a chosen cycle, which lets the tests check polling to the cycle.
 */
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "lantrel/cpu.hpp"

namespace lantrel {
namespace {

/// 64 KiB of RAM that logs its cycles, as " 8000" for a read and " 0200=05" for a write.
struct FlatBus {
    u8 read_byte(u16 address, Frame& frame) {
        cycle(" %04X", address, 0, frame);
        return memory[address];
    }
    void write_byte(u16 address, u8 value, Frame& frame) {
        cycle(" %04X=%02X", address, value, frame);
        memory[address] = value;
    }
    void cycle(const char* format, u16 address, u8 value, Frame& frame) {
        char text[16];
        // The read format has no place for `value`, and `snprintf` ignores the surplus argument.
        std::snprintf(text, sizeof text, format, address, value);
        log += text;
        // The count goes up first, so the first cycle is number 1 and an `event_cycle` of 0 leaves
        // the empty `event` uncalled. The event comes before the byte is read or written.
        if (++cycles == event_cycle) event(frame);
    }

    std::vector<u8> memory = std::vector<u8>(0x10000);
    std::string log;
    u32 cycles = 0;
    u32 event_cycle = 0;
    std::function<void(Frame&)> event;
};

using Cpu = Mos6502<FlatBus>;
constexpr u16 NMI_HANDLER = 0xA000, IRQ_HANDLER = 0xB000;
constexpr u8 NOP = 0xEA;

Cpu with_program(const std::vector<u8>& code, u16 origin = 0x8000) {
    Cpu cpu;
    auto& memory = cpu.bus.memory;
    std::fill(memory.begin() + 0x8000, memory.end(), NOP);
    std::ranges::copy(code, memory.begin() + origin);
    // The vectors are stored low byte first: NMI to A000, reset to 8000 and IRQ or BRK to B000.
    // They go in last, over the NOPs that fill the upper half.
    std::ranges::copy(std::array<u8, 6>{0x00, 0xA0, 0x00, 0x80, 0x00, 0xB0}, memory.begin() + 0xFFFA);
    cpu.pc = origin;
    cpu.s = 0xFD;
    cpu.p = flag::ONE;
    return cpu;
}

TEST(Cpu, EveryOpcodeCallsTheBusOncePerCycleThatItCounts) {
    // The two register values take every branch both ways. EF sets all flags except B, and as an
    // index it carries across a page: 1080 plus EF is 116F. A taken branch goes back by 80 from
    // 8002 to 7F82, also on another page.
    for (unsigned opcode = 0; opcode < 256; ++opcode)
        for (const u8 registers : {0x00, 0xEF}) {
            Cpu cpu = with_program({u8(opcode), 0x80, 0x10});
            cpu.bus.memory[0x80] = 0x80;
            cpu.x = cpu.y = registers;
            cpu.p |= registers;
            const u32 counted = cpu.step();
            EXPECT_EQ(counted, cpu.bus.cycles) << "opcode " << opcode;
        }
}

TEST(Cpu, MakesTheDummyAccessesOfTheRealChip) {
    struct Case {
        const char* name;
        std::vector<u8> code;
        const char* cycles;
    };
    // The branch target is 7FFE, but 80FE is read first, with the high byte not yet fixed. For
    // SHX, 1FF0 plus 20 should reach 2010; the stored value, 0F and 20, is 0 and also replaces the
    // high byte, so the write lands on 0010.
    const Case cases[] = {
        {"LDA abs,X", {0xBD, 0x00, 0x10}, " 8000 8001 8002 100F"},
        {"LDA abs,X across a page", {0xBD, 0xFF, 0x10}, " 8000 8001 8002 100E 110E"},
        {"STA abs,X", {0x9D, 0x00, 0x10}, " 8000 8001 8002 100F 100F=55"},
        {"INC abs", {0xEE, 0x00, 0x02}, " 8000 8001 8002 0200 0200=00 0200=01"},
        {"LDA zp,X wraps", {0xB5, 0xFF}, " 8000 8001 00FF 000E"},
        {"LDA (zp),Y wraps", {0xB1, 0xFF}, " 8000 8001 00FF 0000 0020"},
        {"JMP (ind) wraps", {0x6C, 0xFF, 0x02}, " 8000 8001 8002 02FF 0200"},
        {"JSR", {0x20, 0x34, 0x12}, " 8000 8001 01FD 01FD=80 01FC=02 8002"},
        {"RTS", {0x60}, " 8000 8001 01FD 01FE 01FF 0000"},
        {"BRK", {0x00}, " 8000 8001 01FD=80 01FC=02 01FB=30 FFFE FFFF"},
        {"BNE across a page", {0xD0, 0xFC}, " 8000 8001 8002 80FE"},
        {"SHX across a page", {0x9E, 0xF0, 0x1F}, " 8000 8001 8002 1F10 0010=00"},
    };
    for (const Case& c : cases) {
        Cpu cpu = with_program(c.code);
        cpu.a = 0x55, cpu.x = 0x0F, cpu.y = 0x20;
        cpu.step();
        EXPECT_EQ(cpu.bus.log, c.cycles) << c.name;
    }
}

TEST(Cpu, ComputesResultsAndFlags) {
    using namespace flag;
    struct Case {
        const char* name;
        u8 opcode, operand, a, p, new_a, new_p;
    };
    const Case cases[] = {
        {"ADC overflows", 0x69, 0x01, 0x7F, 0, 0x80, N | V},
        {"ADC carries", 0x69, 0xFF, 0x00, C, 0x00, Z | C},
        {"ADC ignores D", 0x69, 0x01, 0x09, D, 0x0A, D},
        {"SBC borrows", 0xE9, 0x01, 0x00, C, 0xFF, N},
        {"SBC overflows", 0xEB, 0x01, 0x80, C, 0x7F, V | C},
        {"CMP keeps V", 0xC9, 0x40, 0x40, V, 0x40, V | Z | C},
        {"ROR A", 0x6A, NOP, 0x01, C, 0x80, N | C},
        {"ANC", 0x0B, 0xF0, 0x8F, 0, 0x80, N | C},
        {"ALR", 0x4B, 0x03, 0xFF, 0, 0x01, C},
        {"ARR", 0x6B, 0x80, 0xFF, C, 0xC0, N | V | C},
        {"ANE", 0x8B, 0xFF, 0x00, 0, 0xEE, N},
        {"LXA", 0xAB, 0x5A, 0x00, 0, 0x5A, 0},
    };
    for (const Case& c : cases) {
        Cpu cpu = with_program({c.opcode, c.operand});
        // X has every bit set so that it masks nothing out of the ANE result.
        cpu.a = c.a, cpu.x = 0xFF, cpu.p |= c.p;
        cpu.step();
        EXPECT_EQ(cpu.a, c.new_a) << c.name;
        EXPECT_EQ(cpu.p, c.new_p | ONE) << c.name;
    }
}

TEST(Cpu, TakesInterruptsAtTheRightBoundaryAlsoThroughASavedState) {
    struct Case {
        const char* name;
        std::vector<u8> code;
        u8 p, line;
        u32 cycle;
        u16 handler, return_address;
    };
    // NOP lasts two cycles, so an IRQ in cycle 2 misses the poll and one more NOP runs before the
    // handler. BRK has read no vector by cycle 4, so an NMI there diverts it to A000; in cycle 5
    // it is too late, and the NMI waits for the first instruction at B000.
    const Case cases[] = {
        {"before the last cycle", {NOP}, 0, Frame::IRQ, 1, IRQ_HANDLER, 0x8001},
        {"in the last cycle", {NOP}, 0, Frame::IRQ, 2, IRQ_HANDLER, 0x8002},
        {"CLI acts late", {0x58}, flag::I, Frame::IRQ, 1, IRQ_HANDLER, 0x8002},
        {"SEI acts late", {0x78}, 0, Frame::IRQ, 1, IRQ_HANDLER, 0x8001},
        {"a taken branch polls early", {0xD0, 0x00}, 0, Frame::IRQ, 2, IRQ_HANDLER, 0x8003},
        {"NMI ignores I", {NOP}, flag::I, Frame::NMI, 1, NMI_HANDLER, 0x8001},
        {"NMI takes BRK over", {0x00}, 0, Frame::NMI, 4, NMI_HANDLER, 0x8002},
        {"a later NMI waits an instruction", {0x00}, 0, Frame::NMI, 5, NMI_HANDLER, IRQ_HANDLER + 1},
    };
    for (const Case& c : cases)
        for (const bool through_state : {false, true}) {
            Cpu cpu = with_program(c.code);
            cpu.p |= c.p;
            cpu.bus.event_cycle = c.cycle;
            // `std::function` accepts a pointer to a member function and calls it on the frame it
            // is given.
            cpu.bus.event =
                c.line == Frame::IRQ ? &Frame::request_maskable_interrupt : &Frame::request_non_maskable_interrupt;
            for (int steps = 0; steps < 5 && cpu.pc != c.handler; ++steps) {
                cpu.step();
                if (through_state) cpu.restore_state(cpu.capture_state()).value();
            }
            // The stack pointer names the next free byte, so the status is at offset 1 and the
            // return address at 2 and 3, low byte first.
            const u8* stack = &cpu.bus.memory[0x100 + cpu.s];
            EXPECT_EQ(cpu.pc, c.handler) << c.name;
            EXPECT_EQ(stack[3] << 8 | stack[2], c.return_address) << c.name;
        }
}

TEST(Cpu, StaysJammedUntilAReset) {
    Cpu cpu = with_program({0x02});
    cpu.step();
    cpu.frame.request_non_maskable_interrupt();
    cpu.bus.log.clear();
    cpu.step();
    cpu.frame.request_reset();
    cpu.step();
    // The jammed step reads FFFF once and ignores the NMI. The reset then makes seven reads, three
    // of them on the stack, where an interrupt would write.
    EXPECT_EQ(cpu.bus.log, " FFFF 8001 8001 01FD 01FC 01FB FFFC FFFD");
    EXPECT_EQ(cpu.pc, 0x8000);
}

TEST(Cpu, RefusesAStatusThatItCannotHold) {
    Cpu cpu = with_program({});
    for (const u8 p : {0x00, 0x30})
        EXPECT_EQ(cpu.restore_state({.p = p}).error(), "p must have bit 5 set and B (bit 4) clear");
    // The refused state has a `pc` of 0, so 8000 shows that nothing of it was taken over.
    EXPECT_EQ(cpu.pc, 0x8000);
}

} // namespace
} // namespace lantrel
