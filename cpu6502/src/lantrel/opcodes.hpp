/*
 * Tells the processor, for any opcode byte, how to reach the operand, what to do with it and how
 * many cycles that takes at least. One table built at compile time covers the 256 values,
 * undocumented opcodes included, so a lookup by byte needs no range check and finds an entry even
 * for those that jam the chip. Addressing and operation are separate enumerations, which lets one
 * operation serve many modes, while operations that drive the bus in their own way are marked as
 * having no mode.
 */
#pragma once

#include <array>
#include <cstdint>

namespace lantrel {

// clang-format off
enum class Op : std::uint8_t {
    // Shifts and rotates have a second enumerator for the accumulator, because that form has no
    // address to work out: 0A is `AslA` in 2 cycles, while 06 is `Asl` on the zero page in 5.
    // `Nop` and `NopRead` are split for a like reason, since the latter still goes through an
    // addressing mode.
    Adc, Alr, Anc, And, Ane, Arr, Asl, AslA, Bcc, Bcs, Beq, Bit, Bmi, Bne, Bpl, Brk, Bvc, Bvs, Clc, Cld, Cli,
    Clv, Cmp, Cpx, Cpy, Dcp, Dec, Dex, Dey, Eor, Inc, Inx, Iny, Isc, Jam, Jmp, JmpInd, Jsr, Las, Lax, Lda, Ldx,
    Ldy, Lsr, LsrA, Lxa, Nop, NopRead, Ora, Pha, Php, Pla, Plp, Rla, Rol, RolA, Ror, RorA, Rra, Rti, Rts, Sax,
    Sbc, Sbx, Sec, Sed, Sei, Sha, Shx, Shy, Slo, Sre, Sta, Stx, Sty, Tas, Tax, Tay, Tsx, Txa, Txs, Tya, Usbc,
};

/// The `Write` modes serve stores and read-modify-writes, which always spend the cycle that fixes the high byte.
enum class Mode : std::uint8_t {
    // An indexed read first goes to the address without the carry into its high byte, and is done
    // if no carry was due: 1000 plus 0F reads 100F once, but 10FF plus 0F reads 100E and then
    // 110E. A write to a wrong address could not be taken back, so STA to 1000 plus 0F reads 100F
    // before it writes there. With a plain mode a store would lose that cycle.
    Implied, Immediate, ZeroPage, ZeroPageX, ZeroPageY, Absolute, AbsoluteX, AbsoluteY, AbsoluteXWrite,
    // `IndirectX` and the zero page modes have no `Write` twin: they index within the zero page,
    // where the sum wraps and no high byte needs fixing. LDA and STA through `IndirectX` therefore
    // both take 6 cycles.
    AbsoluteYWrite, IndirectX, IndirectY, IndirectYWrite,
};

struct Opcode {
    Mode mode; ///< `Implied` for every operation that makes its own cycles, jumps and branches included.
    Op op;
    // BNE stands at 2, takes 3 when it branches and 4 when the target lies on another page. LDA
    // through `AbsoluteX` goes from 4 to 5 on a crossing. The `Write` modes have that cycle
    // included, hence 5 for STA.
    std::uint8_t cycles; ///< Without page crossings and taken branches.
};

// The lambda runs at compile time and keeps the short names out of the namespace. Because it
// brings both enumerations into one scope, no operation may share its name with a mode.
inline constexpr std::array<Opcode, 256> OPCODES = [] {
    using enum Op;
    using enum Mode;
    constexpr Mode imp = Implied, imm = Immediate, zp = ZeroPage, zpx = ZeroPageX, zpy = ZeroPageY, abs = Absolute,
                   abx = AbsoluteX, aby = AbsoluteY, abxw = AbsoluteXWrite, abyw = AbsoluteYWrite, izx = IndirectX,
                   izy = IndirectY, izyw = IndirectYWrite;
    // The position is the opcode: a row's label is the opcode of its first entry, so BD is the
    // second one in row BC, LDA through `AbsoluteX`. A surplus entry fails to compile, but a
    // dropped one shifts those after it and leaves FF as `Implied`, `Adc` and 0 cycles.
    return std::array<Opcode, 256>{{
        /* 00 */ {imp, Brk, 7},       {izx, Ora, 6},       {imp, Jam, 11},      {izx, Slo, 8},
        /* 04 */ {zp, NopRead, 3},    {zp, Ora, 3},        {zp, Asl, 5},        {zp, Slo, 5},
        /* 08 */ {imp, Php, 3},       {imm, Ora, 2},       {imp, AslA, 2},      {imm, Anc, 2},
        /* 0C */ {abs, NopRead, 4},   {abs, Ora, 4},       {abs, Asl, 6},       {abs, Slo, 6},
        /* 10 */ {imp, Bpl, 2},       {izy, Ora, 5},       {imp, Jam, 11},      {izyw, Slo, 8},
        /* 14 */ {zpx, NopRead, 4},   {zpx, Ora, 4},       {zpx, Asl, 6},       {zpx, Slo, 6},
        /* 18 */ {imp, Clc, 2},       {aby, Ora, 4},       {imp, Nop, 2},       {abyw, Slo, 7},
        /* 1C */ {abx, NopRead, 4},   {abx, Ora, 4},       {abxw, Asl, 7},      {abxw, Slo, 7},
        /* 20 */ {imp, Jsr, 6},       {izx, And, 6},       {imp, Jam, 11},      {izx, Rla, 8},
        /* 24 */ {zp, Bit, 3},        {zp, And, 3},        {zp, Rol, 5},        {zp, Rla, 5},
        /* 28 */ {imp, Plp, 4},       {imm, And, 2},       {imp, RolA, 2},      {imm, Anc, 2},
        /* 2C */ {abs, Bit, 4},       {abs, And, 4},       {abs, Rol, 6},       {abs, Rla, 6},
        /* 30 */ {imp, Bmi, 2},       {izy, And, 5},       {imp, Jam, 11},      {izyw, Rla, 8},
        /* 34 */ {zpx, NopRead, 4},   {zpx, And, 4},       {zpx, Rol, 6},       {zpx, Rla, 6},
        /* 38 */ {imp, Sec, 2},       {aby, And, 4},       {imp, Nop, 2},       {abyw, Rla, 7},
        /* 3C */ {abx, NopRead, 4},   {abx, And, 4},       {abxw, Rol, 7},      {abxw, Rla, 7},
        /* 40 */ {imp, Rti, 6},       {izx, Eor, 6},       {imp, Jam, 11},      {izx, Sre, 8},
        /* 44 */ {zp, NopRead, 3},    {zp, Eor, 3},        {zp, Lsr, 5},        {zp, Sre, 5},
        /* 48 */ {imp, Pha, 3},       {imm, Eor, 2},       {imp, LsrA, 2},      {imm, Alr, 2},
        /* 4C */ {imp, Jmp, 3},       {abs, Eor, 4},       {abs, Lsr, 6},       {abs, Sre, 6},
        /* 50 */ {imp, Bvc, 2},       {izy, Eor, 5},       {imp, Jam, 11},      {izyw, Sre, 8},
        /* 54 */ {zpx, NopRead, 4},   {zpx, Eor, 4},       {zpx, Lsr, 6},       {zpx, Sre, 6},
        /* 58 */ {imp, Cli, 2},       {aby, Eor, 4},       {imp, Nop, 2},       {abyw, Sre, 7},
        /* 5C */ {abx, NopRead, 4},   {abx, Eor, 4},       {abxw, Lsr, 7},      {abxw, Sre, 7},
        /* 60 */ {imp, Rts, 6},       {izx, Adc, 6},       {imp, Jam, 11},      {izx, Rra, 8},
        /* 64 */ {zp, NopRead, 3},    {zp, Adc, 3},        {zp, Ror, 5},        {zp, Rra, 5},
        /* 68 */ {imp, Pla, 4},       {imm, Adc, 2},       {imp, RorA, 2},      {imm, Arr, 2},
        /* 6C */ {imp, JmpInd, 5},    {abs, Adc, 4},       {abs, Ror, 6},       {abs, Rra, 6},
        /* 70 */ {imp, Bvs, 2},       {izy, Adc, 5},       {imp, Jam, 11},      {izyw, Rra, 8},
        /* 74 */ {zpx, NopRead, 4},   {zpx, Adc, 4},       {zpx, Ror, 6},       {zpx, Rra, 6},
        /* 78 */ {imp, Sei, 2},       {aby, Adc, 4},       {imp, Nop, 2},       {abyw, Rra, 7},
        /* 7C */ {abx, NopRead, 4},   {abx, Adc, 4},       {abxw, Ror, 7},      {abxw, Rra, 7},
        /* 80 */ {imm, NopRead, 2},   {izx, Sta, 6},       {imm, NopRead, 2},   {izx, Sax, 6},
        /* 84 */ {zp, Sty, 3},        {zp, Sta, 3},        {zp, Stx, 3},        {zp, Sax, 3},
        /* 88 */ {imp, Dey, 2},       {imm, NopRead, 2},   {imp, Txa, 2},       {imm, Ane, 2},
        /* 8C */ {abs, Sty, 4},       {abs, Sta, 4},       {abs, Stx, 4},       {abs, Sax, 4},
        /* 90 */ {imp, Bcc, 2},       {izyw, Sta, 6},      {imp, Jam, 11},      {izyw, Sha, 6},
        /* 94 */ {zpx, Sty, 4},       {zpx, Sta, 4},       {zpy, Stx, 4},       {zpy, Sax, 4},
        /* 98 */ {imp, Tya, 2},       {abyw, Sta, 5},      {imp, Txs, 2},       {abyw, Tas, 5},
        /* 9C */ {abxw, Shy, 5},      {abxw, Sta, 5},      {abyw, Shx, 5},      {abyw, Sha, 5},
        /* A0 */ {imm, Ldy, 2},       {izx, Lda, 6},       {imm, Ldx, 2},       {izx, Lax, 6},
        /* A4 */ {zp, Ldy, 3},        {zp, Lda, 3},        {zp, Ldx, 3},        {zp, Lax, 3},
        /* A8 */ {imp, Tay, 2},       {imm, Lda, 2},       {imp, Tax, 2},       {imm, Lxa, 2},
        /* AC */ {abs, Ldy, 4},       {abs, Lda, 4},       {abs, Ldx, 4},       {abs, Lax, 4},
        /* B0 */ {imp, Bcs, 2},       {izy, Lda, 5},       {imp, Jam, 11},      {izy, Lax, 5},
        /* B4 */ {zpx, Ldy, 4},       {zpx, Lda, 4},       {zpy, Ldx, 4},       {zpy, Lax, 4},
        /* B8 */ {imp, Clv, 2},       {aby, Lda, 4},       {imp, Tsx, 2},       {aby, Las, 4},
        /* BC */ {abx, Ldy, 4},       {abx, Lda, 4},       {aby, Ldx, 4},       {aby, Lax, 4},
        /* C0 */ {imm, Cpy, 2},       {izx, Cmp, 6},       {imm, NopRead, 2},   {izx, Dcp, 8},
        /* C4 */ {zp, Cpy, 3},        {zp, Cmp, 3},        {zp, Dec, 5},        {zp, Dcp, 5},
        /* C8 */ {imp, Iny, 2},       {imm, Cmp, 2},       {imp, Dex, 2},       {imm, Sbx, 2},
        /* CC */ {abs, Cpy, 4},       {abs, Cmp, 4},       {abs, Dec, 6},       {abs, Dcp, 6},
        /* D0 */ {imp, Bne, 2},       {izy, Cmp, 5},       {imp, Jam, 11},      {izyw, Dcp, 8},
        /* D4 */ {zpx, NopRead, 4},   {zpx, Cmp, 4},       {zpx, Dec, 6},       {zpx, Dcp, 6},
        /* D8 */ {imp, Cld, 2},       {aby, Cmp, 4},       {imp, Nop, 2},       {abyw, Dcp, 7},
        /* DC */ {abx, NopRead, 4},   {abx, Cmp, 4},       {abxw, Dec, 7},      {abxw, Dcp, 7},
        /* E0 */ {imm, Cpx, 2},       {izx, Sbc, 6},       {imm, NopRead, 2},   {izx, Isc, 8},
        /* E4 */ {zp, Cpx, 3},        {zp, Sbc, 3},        {zp, Inc, 5},        {zp, Isc, 5},
        /* E8 */ {imp, Inx, 2},       {imm, Sbc, 2},       {imp, Nop, 2},       {imm, Usbc, 2},
        /* EC */ {abs, Cpx, 4},       {abs, Sbc, 4},       {abs, Inc, 6},       {abs, Isc, 6},
        /* F0 */ {imp, Beq, 2},       {izy, Sbc, 5},       {imp, Jam, 11},      {izyw, Isc, 8},
        /* F4 */ {zpx, NopRead, 4},   {zpx, Sbc, 4},       {zpx, Inc, 6},       {zpx, Isc, 6},
        /* F8 */ {imp, Sed, 2},       {aby, Sbc, 4},       {imp, Nop, 2},       {abyw, Isc, 7},
        /* FC */ {abx, NopRead, 4},   {abx, Sbc, 4},       {abxw, Inc, 7},      {abxw, Isc, 7},
    }};
}();
// clang-format on

} // namespace lantrel
