/*
 * Names fixed-width integers and tests one bit of a word, counted from the lowest.
 */
#pragma once

#include <cstdint>

namespace ym2413 {

using u8 = std::uint8_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i32 = std::int32_t;

constexpr bool bit(u32 value, unsigned position) { return (value >> position) & 1; }

} // namespace ym2413
