#pragma once

#include <functional>

#include "support/console.hpp"

namespace trevane::test {

/// Anything that saves, loads and runs.
struct SavedPart {
    std::function<Bytes()> save;
    std::function<Result<>(ByteSpan)> load;
    std::function<void(u64 seed)> run;
};

/// A cartridge on the bench. Each of its storms starts at the time that the bench shows now.
SavedPart stormed(Rig& rig, int accesses);

/// A part that its owner holds by value.
template <class T>
SavedPart by_value(T& part, std::function<void(u64 seed)> run) {
    return {[&part] { return state::encode(part); },
            [&part](ByteSpan record) -> Result<> {
                Result<T> copy = state::decode(record, part);
                if (!copy) return fail(copy.error());
                part = std::move(*copy);
                return {};
            },
            std::move(run)};
}

/// Offers a part any record. A refusal must change nothing. Otherwise the part must run on and its next record
/// load, and after that the one which it held before.
Result<> try_record(const SavedPart& part, ByteSpan record, u64 seed);

/// `try_record` with the part's present record, cut short or with an extreme number laid over one place.
///
/// The places are those outside its memories, which `power_on`, an earlier record, shows as long blank stretches.
/// Only a sample of them is tried, unless the search is exhaustive.
Result<> try_damage(const SavedPart& part, ByteSpan power_on, u64 samples, u64 seed);

/// The converse: after each of `frames` frames of play, the state fits its bound and loads into a second console.
Result<> try_own_states(const cartridge::RomImage& image, const Machine& machine, u64 frames, u64 seed);

/// With `TREVANE_EXHAUSTIVE` set to a number, the tests that sample try far more, and their seeds start there.
bool exhaustive();
u64 first_seed();

} // namespace trevane::test
