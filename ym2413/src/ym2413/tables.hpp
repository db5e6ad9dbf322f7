#pragma once

#include <array>

#include "ym2413/types.hpp"

namespace ym2413::tables {

/// The chip has no multiplier. It adds attenuations to the logarithm of a sine, and raises 2 to the result.
struct Tables {
    std::array<i32, 512> key_scale_steps; ///< By key-scale level x 128 + block x 16 + the top of the F-number.
    std::array<i32, 256> log_sin;         ///< A quarter wave, in 256ths of a halving.
    std::array<i32, 256> exp;             ///< One doubling, without the leading 1024.
};

/// Built on first use.
const Tables& tables();

} // namespace ym2413::tables
