/*
 * Plays random games on four models and tries their states from two sides: what one console saves
 * must load into another, and a damaged state must be refused or leave a console that plays on.
 * The play and the damage come from the support helpers, and this code supplies the games, seeds
 * and wrapping.
 */
#include <gtest/gtest.h>
#include <libdeflate.h>

#include "state/container.hpp"
#include "support/damage.hpp"
#include "support/disks.hpp"

namespace trevane::state {
namespace {

using namespace test;

/// A line counter and a light gun; cartridge sound and a tape deck; the Disk System; a plain board and paddles.
std::vector<cartridge::RomImage> games(u64 seed) {
    return {storm_image({.mapper = 4, .prg = 32 * KiB, .chr = 0, .expansion = 0x08}, seed),
            storm_image({.mapper = 5, .prg = 32 * KiB, .chr = 8 * KiB, .expansion = 0x23}, seed + 1),
            disk_image(2, cartridge::Memory(storm_code(seed + 2, 8 * KiB))),
            storm_image({.prg = 32 * KiB, .chr = 0, .expansion = 0x11}, seed + 3)};
}

/// A state of this console around any body, so that damage gets past the stream's checksum.
Bytes state_with(const System& system, ByteSpan body) {
    Bytes state = {'T', 'R', 'V', 'S', 'T', 'A', 'T', 'E'};
    Writer header;
    header(u32{1}, system.rom_sha1, std::string(system.board().machine.name));
    std::ranges::copy(std::move(header).finish(), std::back_inserter(state));

    const std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> codec(
        libdeflate_alloc_compressor(1), libdeflate_free_compressor);
    // Room for the worst case is made behind the header, then the vector shrinks to the length
    // really written.
    const u64 start = state.size(), room = libdeflate_zlib_compress_bound(codec.get(), body.size());
    state.resize(start + room);
    state.resize(start + libdeflate_zlib_compress(codec.get(), body.data(), body.size(), &state[start], room));
    return state;
}

class EveryModel : public testing::TestWithParam<int> {
protected:
    const Machine machine = every_model()[GetParam()];
    // Models start 1000 apart, so the longest run of frames, seed to seed + 999, stays clear of
    // the next model's.
    const u64 seed = first_seed() + 1000 * GetParam();
};

TEST_P(EveryModel, LoadsEveryStateOfAStorm) {
    for (const cartridge::RomImage& image : games(seed))
        EXPECT_EQ(failure(try_own_states(image, machine, exhaustive() ? 1000 : 16, seed)), "")
            << "mapper " << image.info.mapper;
}

TEST_P(EveryModel, RefusesADamagedStateOrPlaysOn) {
    // One game for each model: with a first seed of 0, model 2 gets game 2, and a higher first
    // seed shifts the pairing.
    PlayedConsole console(games(seed)[(first_seed() + GetParam()) % 4], machine);
    System& system = *console.system;
    // Saved before any play, while the memories still show as the blank stretches that try_damage
    // leaves out.
    const Bytes power_on = save_body(system);
    for (u64 frame = 0; frame < 3; ++frame) console.play_frame(seed + frame);
    console.play_steps(seed, Random(seed).below(5000)); // Into the picture, where most is under way.

    // Seeds divisible by 16 run a whole frame and the others 200 steps, which keeps most tries
    // short.
    const SavedPart whole = {
        [&] { return save_body(system); },
        [&](ByteSpan body) { return load_state(system, state_with(system, body)); },
        [&](u64 run) { run % 16 ? console.play_steps(run, 200) : console.play_frame(run); },
    };
    EXPECT_EQ(failure(try_damage(whole, power_on, 400, seed)), "");
}

// Range excludes its end, so the parameters are the indexes 0 to 3 of every_model.
INSTANTIATE_TEST_SUITE_P(Console, EveryModel, testing::Range(0, 4));

} // namespace
} // namespace trevane::state
