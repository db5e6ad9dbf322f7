#include "peripherals/data_recorder.hpp"

#include <algorithm>

namespace trevane::peripherals {
namespace {

constexpr u32 NOTHING_RECORDED = 0xFFFF'FFFF;

/// How long the last level is heard before the tape falls silent.
constexpr u64 RUN_OUT_TICKS = 1'000'000;

} // namespace

void DataRecorder::record(Ticks now) {
    mode = TapeMode::Record;
    start = now;
    tape.clear();
    last = NOTHING_RECORDED;
}

void DataRecorder::play(Ticks now) {
    mode = TapeMode::Play;
    start = now;
}

void DataRecorder::output(bool level, Ticks now) {
    if (mode != TapeMode::Record || level == last) return;
    tape.emplace_back(now - start, level);
    last = level;
}

u8 DataRecorder::input(Ticks now) const {
    if (mode != TapeMode::Play || tape.empty()) return 0;
    const Ticks position = now - start, end = tape.back().first;
    // The distance between any two times fits an unsigned number, where their sum might fit nothing.
    if (position > end && static_cast<u64>(position) - static_cast<u64>(end) > RUN_OUT_TICKS) return 0;

    const auto next = std::ranges::upper_bound(tape, position, {}, &Tape::value_type::first);
    return next == tape.begin() ? 0 : std::prev(next)->second;
}

} // namespace trevane::peripherals
