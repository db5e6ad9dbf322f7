#pragma once

#include "state/record.hpp"

namespace trevane::peripherals {

enum class TapeMode { Stop, Play, Record };

/// The changes of level on a cassette, each with its time from the start of the tape.
using Tape = std::vector<std::pair<Ticks, u8>>;

/// The cassette deck that plugs into the Family BASIC keyboard.
class DataRecorder {
public:
    /// The deck's three buttons. Recording erases the tape.
    void record(Ticks now);
    void play(Ticks now);
    void stop() { mode = TapeMode::Stop; }

    /// The level from the console to the tape, and from the tape to the console.
    void output(bool level, Ticks now);
    u8 input(Ticks now) const;

    template <class Recorder>
        requires std::is_class_v<Recorder>
    void record(Recorder& r) {
        r(tape, up_to(TapeMode::Record, mode), start, last);
    }

    Tape tape; ///< It may come from a file, and so hold any times in any order.
    TapeMode mode = TapeMode::Stop;

private:
    Ticks start = 0;
    u32 last = 0; ///< The level that was recorded last.
};

} // namespace trevane::peripherals
