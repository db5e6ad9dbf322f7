#pragma once

#include "support/damage.hpp"

namespace trevane::fuzz {

// What each target defines.

/// Sound inputs for the fuzzer to start from.
std::vector<Bytes> seeds();

/// Whatever the input, this must return: soon, and with no sanitizer's report.
void try_input(ByteSpan input);

// What they share.

inline void demand(bool holds, const char* otherwise) {
    if (!holds) stop(otherwise);
}
inline void demand(const Result<>& result) {
    if (!result) stop(result.error().c_str());
}

/// Every mapper number that has a board.
const std::vector<u16>& mappers();

/// Takes the first byte off an input; 0 once it is used up.
u8 take(ByteSpan& input);

/// A seed for whatever is random in trying this input.
u64 hash(ByteSpan input);

/// A few lines, and since frames are slow, only for one seed in sixteen a few frames as well.
void play_a_little(test::PlayedConsole& console, u64 seed);

/// Records are mostly blank memory, where a mutation finds nothing. So inputs hold them with long runs shortened.
Bytes pack(ByteSpan record);
Bytes unpack(ByteSpan input);

/// The first four bytes of an input, which say what kind of cartridge the rest of it meets.
struct CartChoice {
    static constexpr u8 LAYOUTS = 4;

    static CartChoice take_from(ByteSpan& input);
    Bytes followed_by(ByteSpan rest) const;

    /// With storm code for its ROM. The number after the last mapper's is the Disk System.
    cartridge::RomImage image() const;

    u16 number; ///< In `mappers()`.
    u8 submapper;
    u8 layout;
};

} // namespace trevane::fuzz
