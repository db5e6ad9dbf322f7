#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace trevane {

using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

/// Master-clock ticks: the one time base of the whole console.
using Ticks = i64;

using Bytes = std::vector<u8>;
using ByteSpan = std::span<const u8>;

inline constexpr u64 KiB = 1024;
inline constexpr u64 MiB = 1024 * KiB;

/// Whatever input can make fail answers with a message: lower case, no full stop.
template <class T = void>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

/// For broken invariants only. No image, state or game may lead here.
[[noreturn]] inline void stop(const char* message) {
    std::fprintf(stderr, "trevane: %s\n", message);
    std::abort();
}

constexpr bool bit(u64 value, unsigned position) { return (value >> position) & 1; }

/// `word` with the bits of `mask` taken from `value`.
template <class T>
constexpr T with_bits(T word, u64 mask, u64 value) {
    return static_cast<T>((word & ~mask) | (value & mask));
}
constexpr u16 with_low_byte(u16 word, u8 value) { return with_bits(word, 0x00FF, value); }
constexpr u16 with_high_byte(u16 word, u8 value) { return with_bits(word, 0xFF00, value << 8); }

/// `word` with its nibble number `index` taken from the low four bits of `value`.
template <class T>
constexpr T with_nibble(T word, unsigned index, u8 value) {
    return with_bits(word, 0x0F << 4 * index, value << 4 * index);
}

/// `value` as it arrives over two crossed lines.
template <class T>
constexpr T swap_bits(T value, unsigned a, unsigned b) {
    return bit(value, a) == bit(value, b) ? value : static_cast<T>(value ^ (T{1} << a | T{1} << b));
}

/// The low `width` bits of a byte in the opposite order.
constexpr u8 reversed_bits(u8 byte, unsigned width) {
    byte = byte >> 4 | byte << 4;
    byte = (byte & 0xCC) >> 2 | (byte & 0x33) << 2;
    byte = (byte & 0xAA) >> 1 | (byte & 0x55) << 1;
    return byte >> (8 - width);
}

/// The non-negative remainder, so that negative values count back from `length`. A length of 0 counts as 1.
constexpr u64 modulo(i64 value, u64 length) {
    if (length == 0) return 0;
    const i64 rest = value % static_cast<i64>(length);
    return rest < 0 ? rest + length : rest;
}

/// Division that rounds toward minus infinity; `divisor` is positive.
constexpr i64 floor_div(i64 value, i64 divisor) { return value / divisor - (value % divisor < 0); }

} // namespace trevane
