/*
 * Computes the lookup tables on the first call of tables() and returns that same constant object
 * on later calls.
 */
#include "ym2413/tables.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ym2413::tables {
namespace {

i32 key_scale_step(i32 level, i32 block, i32 f) {
    constexpr std::array<i32, 16> ROM = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};
    // The shift follows the doubling: block 7 with f 15 gives 64 - 8 = 56, doubled 112, which
    // level 1 shifts to 28.
    return level == 0 ? 0 : 2 * std::max(0, ROM[f] - 8 * (8 - block)) >> (3 - level);
}

Tables build() {
    Tables t;
    for (i32 i = 0; i < 512; ++i) t.key_scale_steps[i] = key_scale_step(i >> 7, i >> 4 & 7, i & 15);
    for (i32 i = 0; i < 256; ++i) {
        // The half step keeps the sine above zero, so its logarithm stays finite.
        t.log_sin[i] = i32(std::lrint(-256 * std::log2(std::sin((i + 0.5) * std::numbers::pi / 512))));
        t.exp[i] = i32(std::lrint((std::exp2(i / 256.0) - 1) * 1024));
    }
    return t;
}

} // namespace

const Tables& tables() {
    static const Tables TABLES = build();
    return TABLES;
}

} // namespace ym2413::tables
