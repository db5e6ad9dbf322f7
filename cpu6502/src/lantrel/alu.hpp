/*
 * Works out 6502 arithmetic and shifts without touching a processor: each operation takes values
 * and the old status, and returns the result with a complete new status for the caller to store.
 * with_carry settles C, Z and N; other flags pass through.
 */
#pragma once

#include <cstdint>

namespace lantrel {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

/// The bits of the status register.
namespace flag {
inline constexpr u8 C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, ONE = 0x20, V = 0x40, N = 0x80;
}

constexpr u8 with_flag(u8 status, u8 flag, bool set) { return (status & ~flag) | (set ? flag : 0); }

constexpr u8 with_nz(u8 status, u8 value) {
    return with_flag((status & ~flag::N) | (value & flag::N), flag::Z, value == 0);
}

struct Outcome {
    u8 result;
    u8 status;
};

constexpr Outcome with_carry(u8 result, bool carry, u8 status) {
    return {result, with_nz(with_flag(status, flag::C, carry), result)};
}

namespace shifts {

// The parameter narrows the result to a byte, so the bit shifted out survives only as carry: 0x81
// gives 0x02 with C set.
constexpr Outcome asl(u8 value, u8 status) { return with_carry(value << 1, value & 0x80, status); }
constexpr Outcome lsr(u8 value, u8 status) { return with_carry(value >> 1, value & 1, status); }
constexpr Outcome rol(u8 value, u8 status) {
    return with_carry(value << 1 | (status & flag::C), value & 0x80, status);
}
constexpr Outcome ror(u8 value, u8 status) {
    return with_carry(value >> 1 | (status & flag::C) << 7, value & 1, status);
}

} // namespace shifts

/// The console's 6502 has its decimal adjustment cut out, so D plays no part here.
namespace alu {

constexpr Outcome add(u8 a, u8 operand, u8 status) {
    const unsigned sum = a + operand + (status & flag::C);
    // V means that both operands share a sign that the sum lacks: 0x50 + 0x50 = 0xA0 sets V but
    // not C.
    return with_carry(sum, sum > 0xFF, with_flag(status, flag::V, ~(a ^ operand) & (a ^ sum) & 0x80));
}

// C set means no borrow: 5 - 3 becomes 5 + 0xFC + 1 = 0x102, which is 2 with C set.
constexpr Outcome subtract(u8 a, u8 operand, u8 status) { return add(a, ~operand, status); }

constexpr Outcome compare(u8 left, u8 right, u8 status) { return with_carry(left - right, left >= right, status); }

} // namespace alu
} // namespace lantrel
