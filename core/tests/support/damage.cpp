/*
 * Tries whether saved records can be trusted to load or be refused cleanly. try_damage lays
 * extreme numbers over a sound record and hands each result to try_record, which demands either a
 * refusal without effect or a part that runs on and still loads. try_own_states covers undamaged
 * states with two consoles, one that plays and one that just loads. Seeds fix the random choices,
 * so a failure can be repeated.
 */
#include "support/damage.hpp"

#include <algorithm>

#include "files.hpp"
#include "state/container.hpp"

namespace trevane::test {
namespace {

// Laid over a record as raw bytes without regard to field borders, so one may cover a number, a
// part of it or several fields.
const std::vector<Bytes> EXTREMES = {
    {0x00},
    {0x01},
    {0x02},
    {0x08},
    {0x20},
    {0x7F},
    {0x80},
    {0xFF},
    Bytes(2, 0xFF),
    Bytes(4, 0xFF),
    Bytes(8, 0xFF),
    Bytes(4, 0x00),
    Bytes(8, 0x00),
    state::encode(INT32_MAX),
    state::encode(INT32_MIN),
    state::encode(INT64_MAX),
    state::encode(INT64_MIN),
};

/// Counted back from the end, because a record grows at its front when flash is programmed.
std::vector<u64> places_outside_memories(ByteSpan record) {
    constexpr u64 MARGIN = 96; // Registers that hold zero may adjoin a memory.
    std::vector<u64> places;
    // Each round takes one run of equal bytes. A run of 8192 gives its first and last 96 places
    // and skips the 8000 between, while a run of up to 192 counts in full. The record's last byte
    // is place 1.
    for (u64 start = 0, end = 0; start < record.size(); start = end) {
        while (end < record.size() && record[end] == record[start]) ++end;
        for (u64 at = start; at < end; ++at)
            if (at - start < MARGIN || end - at <= MARGIN) places.push_back(record.size() - at);
    }
    return places;
}

} // namespace

SavedPart stormed(Rig& rig, int accesses) {
    // The rig is held by reference and must outlive the part.
    return {[&rig] { return rig.save_state(); }, [&rig](ByteSpan record) { return rig.load_state(record); },
            [&rig, accesses, now = rig.time](u64 seed) {
                rig.time = now;
                storm(rig, seed, accesses);
            }};
}

// On success the part ends as it began, whether the record was refused or accepted, so try_damage
// can go straight on to its next case.
Result<> try_record(const SavedPart& part, ByteSpan record, u64 seed) {
    const Bytes before = part.save();
    if (!part.load(record)) return part.save() == before ? Result<>() : fail("a refused record changed something");
    part.run(seed);
    if (const Result<> next = part.load(part.save()); !next)
        return fail("an accepted record ran into " + next.error());
    if (!part.load(before) || part.save() != before) return fail("a sound record no longer loads");
    return {};
}

Result<> try_damage(const SavedPart& part, ByteSpan power_on, u64 samples, u64 seed) {
    const Bytes sound = part.save();
    part.run(seed); // A record that is half taken over shows only where the part has moved on.
    if (part.load(ByteSpan(sound).first(sound.size() - 1))) return fail("a record cut short is accepted");

    Random random(seed);
    const std::vector<u64> places = places_outside_memories(power_on);
    const u64 cases = places.size() * EXTREMES.size();
    // Without places, cases is 0 and this is true, so the random generator is never asked for a
    // number below 0.
    const bool all = exhaustive() || samples >= cases;
    for (u64 count = 0; count < (all ? cases : samples); ++count) {
        const u64 number = all ? count : random.below(cases);
        // With 17 extremes, number 40 means place 2 and extreme 6.
        const u64 back = places[number / EXTREMES.size()];
        const Bytes& extreme = EXTREMES[number % EXTREMES.size()];
        // The sound record may be shorter than power_on, and an extreme must not run past the end.
        if (back > sound.size() || back < extreme.size()) continue;

        Bytes damaged = sound;
        std::ranges::copy(extreme, damaged.end() - back);
        // An overlay that changes nothing is no damage.
        if (damaged == sound) continue;
        if (const Result<> tried = try_record(part, damaged, seed + count); !tried)
            return fail(tried.error() + ": extreme " + std::to_string(number % EXTREMES.size()) + " at byte " +
                        std::to_string(sound.size() - back) + " of " + std::to_string(sound.size()));
    }
    return {};
}

Result<> try_own_states(const cartridge::RomImage& image, const Machine& machine, u64 frames, u64 seed) {
    PlayedConsole console(image, machine), other(image, machine);
    // Taken once at power-on, and the body after every later frame must still fit it.
    const u64 bound = state::size_bound(*console.system);
    for (u64 frame = 0; frame < frames; ++frame) {
        console.play_frame(seed + frame);
        const std::string when = " after frame " + std::to_string(frame);
        const Bytes body = state::save_body(*console.system);
        if (body.size() > bound) return fail("a state outgrew its bound" + when);
        if (const Result<> loaded = state::load_state(*other.system, state::save_state(*console.system)); !loaded)
            return fail(loaded.error() + when);
        if (state::save_body(*other.system) != body) return fail("a state changed in loading" + when);
    }
    return {};
}

bool exhaustive() { return environment("TREVANE_EXHAUSTIVE").has_value(); }
// Unset gives 0, and text that does not start with a number makes stoull throw. A value of 0 still
// counts as exhaustive.
u64 first_seed() { return std::stoull(environment("TREVANE_EXHAUSTIVE").value_or("0")); }

} // namespace trevane::test
