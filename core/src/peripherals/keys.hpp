#pragma once

#include <set>
#include <span>
#include <string>

#include "types.hpp"

namespace trevane::peripherals {

/// The names of the keys that are down.
using Keys = std::set<std::string>;

/// Bit n tells whether the n-th of `names` is down. A null name is a place without a key.
inline u32 key_bits(const Keys& keys, std::span<const char* const> names) {
    u32 bits = 0;
    for (unsigned n = 0; n < names.size(); ++n) bits |= (names[n] && keys.contains(names[n])) << n;
    return bits;
}

} // namespace trevane::peripherals
