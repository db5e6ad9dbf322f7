/*
 * Timer periods and frame sequences for the two video standards, from which the unit picks one set
 * when it is built.
 */
#include "apu/tables.hpp"

namespace trevane::apu {
namespace {

constexpr u8 Q = FrameStep::QUARTER, H = FrameStep::HALF, I = FrameStep::INTERRUPT, END = FrameStep::END;

} // namespace

// Periods count processor cycles and are even, so halving them for APU cycles is exact. Steps must
// ascend, because the search takes the first one later than the current cycle, and `END` must
// close the sequence.
constexpr Tables NTSC_TABLES = {
    .noise_periods = {4, 8, 16, 32, 64, 96, 128, 160, 202, 254, 380, 508, 762, 1016, 2034, 4068},
    .dmc_rates = {428, 380, 340, 320, 286, 254, 226, 214, 190, 160, 142, 128, 106, 84, 72, 54},
    .four_step = {{{7457, Q}, {14913, Q | H}, {22371, Q}, {29828, I}, {29829, Q | H | I}, {29830, I | END}}},
    .five_step = {{{7457, Q}, {14913, Q | H}, {22371, Q}, {37281, Q | H}, {37282, END}}},
};

constexpr Tables PAL_TABLES = {
    .noise_periods = {4, 8, 14, 30, 60, 88, 118, 148, 188, 236, 354, 472, 708, 944, 1890, 3778},
    .dmc_rates = {398, 354, 316, 298, 276, 236, 210, 198, 176, 148, 132, 118, 98, 78, 66, 50},
    .four_step = {{{8313, Q}, {16627, Q | H}, {24939, Q}, {33252, I}, {33253, Q | H | I}, {33254, I | END}}},
    .five_step = {{{8313, Q}, {16627, Q | H}, {24939, Q}, {41565, Q | H}, {41566, END}}},
};

} // namespace trevane::apu
