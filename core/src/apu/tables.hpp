#pragma once

#include <array>

#include "types.hpp"

namespace trevane::apu {

/// A moment at which the frame sequencer acts.
struct FrameStep {
    static constexpr u8 QUARTER = 1, HALF = 2, INTERRUPT = 4, END = 8;

    u32 cycle;
    u8 events;
};

/// What differs between the 2A03 and the 2A07. All values are in processor cycles.
struct Tables {
    using Periods = std::array<i32, 16>;

    Periods noise_periods;
    Periods dmc_rates;
    std::array<FrameStep, 6> four_step;
    std::array<FrameStep, 5> five_step;
};

extern const Tables NTSC_TABLES, PAL_TABLES;

} // namespace trevane::apu
