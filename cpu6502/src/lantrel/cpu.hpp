#pragma once

#include <concepts>
#include <cstdlib>
#include <utility>

#include "lantrel/opcodes.hpp"
#include "lantrel/state.hpp"

namespace lantrel {

/// The processor's host. One call is one cycle; the processor itself keeps no time.
template <class T>
concept Bus = requires(T bus, u16 address, u8 value, Frame frame) {
    { bus.read_byte(address, frame) } -> std::same_as<u8>;
    bus.write_byte(address, value, frame);
};

/// The NMOS 6502 of the 2A03, with every dummy access and every undocumented opcode.
template <Bus Host>
class Mos6502 {
public:
    template <class... Arguments>
    explicit Mos6502(Arguments&&... for_bus) : bus(std::forward<Arguments>(for_bus)...) {}

    /// Runs an instruction, an interrupt or reset sequence, or one halted cycle. Answers the cycles that it took,
    /// not counting DMA.
    u32 step() {
        if (frame.reset_pending) [[unlikely]]
            return accept_reset();
        if (frame.halted) [[unlikely]]
            return halted_cycle();
        if (frame.pending || frame.old_i || frame.lines)
            if (const u8 kind = boundary_interrupt()) return enter_interrupt(kind);

        const u32 cycles = execute();
        if (frame.poll) frame.pending = std::exchange(frame.poll, std::nullopt);
        return cycles;
    }

    CpuFields capture_state() const {
        CpuFields fields{.a = a, .x = x, .y = y, .s = s, .pc = pc, .p = p};
        fields.poll_fields(frame);
        return fields;
    }

    std::expected<void, std::string> restore_state(const CpuFields& fields) {
        if (auto valid = fields.validate(); !valid) return valid;
        a = fields.a, x = fields.x, y = fields.y, s = fields.s, pc = fields.pc, p = fields.p;
        frame = fields.restore_poll();
        extra_cycles = 0;
        return {};
    }

    Frame frame;
    u16 pc = 0;
    u8 a = 0, x = 0, y = 0, s = 0;
    u8 p = flag::ONE | flag::I;

    /// ANE and LXA put A on a bus that is only weakly pulled up; which bits win varies from chip to chip.
    u8 ane_constant = 0xEE;
    u8 lxa_constant = 0xFF;

    Host bus;

private:
    static constexpr u16 STACK = 0x0100, NMI_VECTOR = 0xFFFA, RESET_VECTOR = 0xFFFC, IRQ_VECTOR = 0xFFFE;
    static constexpr u32 SEQUENCE_CYCLES = 7;

    // Bus cycles.

    u8 read(u16 address) {
        frame.access();
        return bus.read_byte(address, frame);
    }
    void write(u16 address, u8 value) {
        frame.access();
        bus.write_byte(address, value, frame);
    }
    u8 fetch() { return read(pc++); }
    void read_pc() { read(pc); }
    void read_stack() { read(STACK | s); }
    void push(u8 value) { write(STACK | s--, value); }
    u8 pull() { return read(STACK | ++s); }

    u16 fetch_word() {
        const u8 low = fetch();
        return fetch() << 8 | low;
    }
    /// A pointer never carries into its high byte: at the end of a page, it wraps around in that page.
    u16 read_pointer(u16 address) {
        const u8 low = read(address);
        return read(in_page_of(address, address + 1)) << 8 | low;
    }
    void push_pc() {
        push(pc >> 8);
        push(pc);
    }
    void pull_pc() {
        const u8 low = pull();
        pc = pull() << 8 | low;
    }
    static u16 in_page_of(u16 page, u16 address) { return (page & 0xFF00) | (address & 0x00FF); }

    // Interrupts and reset.

    /// The line to serve now, or 0.
    u8 boundary_interrupt() {
        const u8 seen = std::exchange(frame.pending, std::nullopt).value_or(frame.lines);
        const bool masked = std::exchange(frame.old_i, std::nullopt).value_or(p & flag::I);
        if (seen & Frame::NMI) return Frame::NMI;
        return masked ? 0 : seen & Frame::IRQ;
    }

    u32 accept_reset() {
        frame.reset_pending = frame.halted = false;
        frame.old_i.reset();
        read_pc();
        read_pc();
        for (int i = 0; i < 3; ++i) read(STACK | s--); // An interrupt's pushes, with the write line held off.
        p |= flag::I;
        pc = read_pointer(RESET_VECTOR);
        return end_sequence();
    }

    u32 halted_cycle() {
        read(0xFFFF);
        return 1;
    }

    u32 enter_interrupt(u8 kind) {
        read_pc();
        read_pc();
        if (kind == Frame::NMI) {
            frame.lines &= ~Frame::NMI;
            push_pc();
            take_vector(NMI_VECTOR, p);
        } else interrupt(p);
        return end_sequence();
    }

    /// IRQ and BRK. The vector is chosen late, so an NMI that has come by then takes the sequence over.
    void interrupt(u8 status) {
        push_pc();
        const bool hijacked = frame.lines & Frame::NMI;
        frame.lines &= ~Frame::NMI;
        take_vector(hijacked ? NMI_VECTOR : IRQ_VECTOR, status);
        frame.poll = Frame::BLOCKED;
    }

    void take_vector(u16 vector, u8 status) {
        push(status);
        p |= flag::I;
        pc = read_pointer(vector);
    }

    u32 end_sequence() {
        frame.pending = Frame::BLOCKED;
        frame.poll.reset();
        return SEQUENCE_CYCLES;
    }

    // Instructions, defined below.

    u32 execute();
    template <Opcode opcode>
    static u32 instruction(Mos6502& cpu);
    u16 operand_address(Mode mode);
    u16 indexed(u16 base, u8 index, bool writes);
    u8 zero_page_indexed(u8 index);
    void operate(Op op, u16 address);
    void operate_implied(Op op);
    void branch(bool taken);
    void store_and_high(u16 address, u8 index, u8 value);
    u8 modify(u16 address, auto change);

    u8 nz(u8 value) {
        p = with_nz(p, value);
        return value;
    }
    u8 take(Outcome outcome) {
        p = outcome.status;
        return outcome.result;
    }
    void set_status(u8 pulled) { p = (pulled & ~flag::B) | flag::ONE; }

    u32 extra_cycles = 0;
};

template <Bus Host>
u32 Mos6502<Host>::execute() {
    static constexpr auto INSTRUCTIONS = []<std::size_t... codes>(std::index_sequence<codes...>) {
        return std::array{&instruction<OPCODES[codes]>...};
    }(std::make_index_sequence<OPCODES.size()>());
    return INSTRUCTIONS[fetch()](*this);
}

/// Compiled once for each row of the table, so that the switches below leave only the row's own case.
template <Bus Host>
template <Opcode opcode>
[[gnu::flatten]] u32 Mos6502<Host>::instruction(Mos6502& cpu) {
    if constexpr (opcode.mode == Mode::Implied) cpu.operate_implied(opcode.op);
    else cpu.operate(opcode.op, cpu.operand_address(opcode.mode));
    return opcode.cycles + std::exchange(cpu.extra_cycles, 0);
}

template <Bus Host>
u16 Mos6502<Host>::operand_address(Mode mode) {
    switch (mode) {
    case Mode::Immediate: return pc++;
    case Mode::ZeroPage: return fetch();
    case Mode::ZeroPageX: return zero_page_indexed(x);
    case Mode::ZeroPageY: return zero_page_indexed(y);
    case Mode::Absolute: return fetch_word();
    case Mode::AbsoluteX: return indexed(fetch_word(), x, false);
    case Mode::AbsoluteY: return indexed(fetch_word(), y, false);
    case Mode::AbsoluteXWrite: return indexed(fetch_word(), x, true);
    case Mode::AbsoluteYWrite: return indexed(fetch_word(), y, true);
    case Mode::IndirectX: return read_pointer(zero_page_indexed(x));
    case Mode::IndirectY: return indexed(read_pointer(fetch()), y, false);
    case Mode::IndirectYWrite: return indexed(read_pointer(fetch()), y, true);
    case Mode::Implied: break;
    }
    std::abort();
}

template <Bus Host>
u8 Mos6502<Host>::zero_page_indexed(u8 index) {
    const u8 base = fetch();
    read(base);
    return base + index;
}

/// The index is added to the low byte first, and that address is read while the carry reaches the high byte.
/// A read that needed no carry is already done; a write cannot take the chance.
template <Bus Host>
u16 Mos6502<Host>::indexed(u16 base, u8 index, bool writes) {
    const u16 address = base + index;
    const u16 uncarried = in_page_of(base, address);
    if (writes || uncarried != address) {
        read(uncarried);
        extra_cycles = !writes;
    }
    return address;
}

/// The old value goes back out while the new one is worked out, so hardware sees two writes.
template <Bus Host>
u8 Mos6502<Host>::modify(u16 address, auto change) {
    const u8 old_value = read(address);
    write(address, old_value);
    const u8 new_value = take(change(old_value, p));
    write(address, new_value);
    return new_value;
}

template <Bus Host>
void Mos6502<Host>::operate(Op op, u16 address) {
    using enum Op;
    using namespace shifts;
    constexpr auto inc = [](u8 value, u8 status) { return Outcome{u8(value + 1), with_nz(status, value + 1)}; };
    constexpr auto dec = [](u8 value, u8 status) { return Outcome{u8(value - 1), with_nz(status, value - 1)}; };
    const auto adc = [this](u8 operand) { a = take(alu::add(a, operand, p)); };
    const auto sbc = [this](u8 operand) { a = take(alu::subtract(a, operand, p)); };
    const auto compare = [this](u8 left, u8 right) { return take(alu::compare(left, right, p)); };

    switch (op) {
    case Lda: a = nz(read(address)); break;
    case Ldx: x = nz(read(address)); break;
    case Ldy: y = nz(read(address)); break;
    case Lax: a = x = nz(read(address)); break;
    case And: a = nz(a & read(address)); break;
    case Ora: a = nz(a | read(address)); break;
    case Eor: a = nz(a ^ read(address)); break;
    case Adc: adc(read(address)); break;
    case Sbc:
    case Usbc: sbc(read(address)); break;
    case Cmp: compare(a, read(address)); break;
    case Cpx: compare(x, read(address)); break;
    case Cpy: compare(y, read(address)); break;
    case Bit: {
        const u8 operand = read(address);
        p = with_flag((p & ~(flag::N | flag::V)) | (operand & (flag::N | flag::V)), flag::Z, (a & operand) == 0);
        break;
    }
    case NopRead: read(address); break;
    case Anc:
        a = nz(a & read(address));
        p = with_flag(p, flag::C, a & 0x80);
        break;
    case Alr: a = take(lsr(a & read(address), p)); break;
    case Arr:
        a = take(ror(a & read(address), p));
        p = with_flag(with_flag(p, flag::C, a & 0x40), flag::V, (a ^ a << 1) & 0x40);
        break;
    case Ane: a = nz((a | ane_constant) & x & read(address)); break;
    case Lxa: a = x = nz((a | lxa_constant) & read(address)); break;
    case Las: a = x = s = nz(s & read(address)); break;
    case Sbx: x = compare(a & x, read(address)); break;

    case Sta: write(address, a); break;
    case Stx: write(address, x); break;
    case Sty: write(address, y); break;
    case Sax: write(address, a & x); break;
    case Sha: store_and_high(address, y, a & x); break;
    case Shx: store_and_high(address, y, x); break;
    case Shy: store_and_high(address, x, y); break;
    case Tas:
        s = a & x;
        store_and_high(address, y, s);
        break;

    case Asl: modify(address, asl); break;
    case Lsr: modify(address, lsr); break;
    case Rol: modify(address, rol); break;
    case Ror: modify(address, ror); break;
    case Inc: modify(address, inc); break;
    case Dec: modify(address, dec); break;
    case Slo: a = nz(a | modify(address, asl)); break;
    case Rla: a = nz(a & modify(address, rol)); break;
    case Sre: a = nz(a ^ modify(address, lsr)); break;
    case Rra: adc(modify(address, ror)); break;
    case Dcp: compare(a, modify(address, dec)); break;
    case Isc: sbc(modify(address, inc)); break;
    default: std::abort();
    }
}

/// The value shares an internal bus with the incremented high byte of the address, and each spoils the other.
/// When DMA stalls the cycle before, the high byte has faded by the time of the write.
template <Bus Host>
void Mos6502<Host>::store_and_high(u16 address, u8 index, u8 value) {
    const u16 base = address - index;
    const u8 masked = value & ((base >> 8) + 1);
    if (in_page_of(base, address) != address) address = in_page_of(masked << 8, address);
    write(address, frame.stalled ? value : masked);
}

template <Bus Host>
void Mos6502<Host>::operate_implied(Op op) {
    using enum Op;

    // These make use of the byte after the opcode.
    switch (op) {
    case Bpl: return branch(!(p & flag::N));
    case Bmi: return branch(p & flag::N);
    case Bvc: return branch(!(p & flag::V));
    case Bvs: return branch(p & flag::V);
    case Bcc: return branch(!(p & flag::C));
    case Bcs: return branch(p & flag::C);
    case Bne: return branch(!(p & flag::Z));
    case Beq: return branch(p & flag::Z);
    case Jmp: pc = fetch_word(); return;
    case JmpInd: pc = read_pointer(fetch_word()); return;
    case Jsr: {
        const u8 low = fetch();
        read_stack();
        push_pc();
        pc = read(pc) << 8 | low;
        return;
    }
    case Brk: fetch(); return interrupt(p | flag::B);
    default: break;
    }

    // The rest read it all the same.
    read_pc();
    switch (op) {
    case Nop: break;
    case Clc: p &= ~flag::C; break;
    case Sec: p |= flag::C; break;
    case Cld: p &= ~flag::D; break;
    case Sed: p |= flag::D; break;
    case Clv: p &= ~flag::V; break;
    case Cli:
    case Sei:
        frame.old_i = p & flag::I;
        p = with_flag(p, flag::I, op == Sei);
        break;
    case Tax: x = nz(a); break;
    case Tay: y = nz(a); break;
    case Txa: a = nz(x); break;
    case Tya: a = nz(y); break;
    case Tsx: x = nz(s); break;
    case Txs: s = x; break;
    case Inx: x = nz(x + 1); break;
    case Iny: y = nz(y + 1); break;
    case Dex: x = nz(x - 1); break;
    case Dey: y = nz(y - 1); break;
    case AslA: a = take(shifts::asl(a, p)); break;
    case LsrA: a = take(shifts::lsr(a, p)); break;
    case RolA: a = take(shifts::rol(a, p)); break;
    case RorA: a = take(shifts::ror(a, p)); break;
    case Pha: push(a); break;
    case Php: push(p | flag::B); break;
    case Pla:
        read_stack();
        a = nz(pull());
        break;
    case Plp:
        read_stack();
        frame.old_i = p & flag::I;
        set_status(pull());
        break;
    case Rts:
        read_stack();
        pull_pc();
        fetch();
        break;
    case Rti:
        read_stack();
        set_status(pull());
        pull_pc();
        break;
    case Jam:
        for (const u16 address : {0xFFFF, 0xFFFE, 0xFFFE, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF})
            read(address);
        frame.halted = true;
        break;
    default: std::abort();
    }
}

/// A taken branch polls before its operand fetch, and again only if it has a page to cross.
template <Bus Host>
void Mos6502<Host>::branch(bool taken) {
    frame.forget_stalls();
    const u8 lines_before = frame.lines;
    const std::int8_t offset = fetch();
    u8 polled = frame.stall_last.value_or(lines_before);
    frame.forget_stalls();
    if (!taken) return;

    read_pc();
    polled |= frame.stall_before.value_or(0);
    const u16 target = pc + offset;
    extra_cycles = 1;
    if (in_page_of(pc, target) != target) {
        read(in_page_of(pc, target));
        polled |= frame.poll.value_or(frame.lines);
        extra_cycles = 2;
    }
    frame.access();
    if (polled != frame.lines) frame.poll = polled;
    pc = target;
}

} // namespace lantrel
