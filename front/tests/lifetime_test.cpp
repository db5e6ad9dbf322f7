/*
 * Puts the library's entry points through random orders of calls and repeated loads, to show that
 * no order upsets it and that nothing piles up. The fixture supplies four games, a BIOS and a
 * tape. The first test keeps a small model beside the library (which game is loaded, which one the
 * kept state came from, where the save RAM lies) and each step updates that model or checks an
 * answer against it. The second test compares heap and file descriptor counts before and after
 * many rounds of play.
 */
#include <algorithm>
#include <functional>
#include <malloc.h>

#include "support/disks.hpp"
#include "support/player.hpp"
#include "support/storm.hpp"

/// There only under a sanitizer, whose heap `mallinfo2` does not see.
extern "C" [[gnu::weak]] std::size_t __sanitizer_get_current_allocated_bytes();

namespace trevane::test {
namespace {

// The weak function's address is null unless a sanitizer's runtime defines it. Otherwise the sum
// needs both terms: glibc counts blocks it maps directly, as it does large ones, in `hblkhd` and
// not in `uordblks`.
std::size_t heap_in_use() {
    if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}

// Includes the descriptor that the iterator itself holds, which is the same one extra in each
// count, so two counts can still be compared.
auto open_files() { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); }

class Lifetime : public Player {
protected:
    Lifetime() {
        install_disk_bios();
        home.write("saves/game.nes.tape", Bytes{'[', '5', ',', '1', ']'});
    }

    /// Calls an entry point that `front` has no wrapper for.
    template <class Function>
    auto call(const char* name, auto... arguments) {
        return front.entry<Function>(name)(arguments...);
    }

    // Index of the disk image in `games`, which must stay in step with that list.
    static constexpr u64 DISK = 0;

    /// None of them takes another's states.
    const std::vector<Bytes> games = {
        disk_image(2).misc.to_bytes(),
        demo::image(0, TURBO_FILE),
        demo::image(PAL),
        program_file(IDLE, {.mapper = 85, .prg = 32 * KiB, .chr = 0, .expansion = KEYBOARD}),
    };
};

// `loaded` is empty without a game, and `ram` is then an empty span.
TEST_F(Lifetime, TheEntryPointsCanBeCalledInAnyOrder) {
    using namespace abi;
    Random random(1);
    std::optional<u64> loaded, saved_by;
    std::span<u8> ram;
    // A hundred zero bytes stand in until the first real save. `saved_by` is still empty then, so
    // loading them is expected to fail whichever game is in.
    Bytes state(100);
    // Gives the callback or null at even odds. Both arms must have one type, so `Callback` has to
    // be a function pointer; hence the `+` and the named types where lambdas are passed below.
    const auto sometimes = [&]<class Callback>(Callback callback) { return random.below(2) ? callback : nullptr; };
    const auto unloaded = [&] {
        loaded.reset();
        ram = {};
    };
    const DiskControl& drive = front.disk.basic;
    // Has to follow the constructor of `Player`, which clears this variable.
    setenv("TREVANE_FDS_BIOS", (system / "disksys.rom").c_str(),
           true); // The system directory goes with its callback.

    // The first and the last step have fixed places, because the loop before the first game leaves
    // those two out.
    const std::function<void()> steps[] = {
        [&] {
            loaded = random.below(games.size());
            start(games[*loaded]);
            // Fetched anew after each load. From then until the next load or unload, the library
            // must keep handing out this same address and size.
            ram = front.save_ram();
        },
        [&] { EXPECT_FALSE(front.load(random.bytes(random.below(40)))); },
        [&] { EXPECT_FALSE(call<decltype(retro_load_game_special)>("retro_load_game_special", 1, nullptr, 0)); },
        [&] {
            call<void()>(random.below(2) ? "retro_unload_game" : "retro_deinit");
            // Either call ends the game. `state` and `saved_by` stay as they are, so a later turn
            // can offer the old state to the same game loaded again.
            unloaded();
        },
        [&] { call<void()>(random.below(2) ? "retro_init" : "retro_cheat_reset"); },
        [&] { front.run(); },
        [&] { front.reset(); },
        [&] {
            const Bytes fresh = front.save_state();
            EXPECT_EQ(fresh.empty(), !loaded);
            // Without a game the fresh state is empty, and the older one is kept for later turns.
            if (loaded) std::tie(state, saved_by) = std::pair(fresh, loaded);
        },
        [&] { EXPECT_EQ(front.load_state(state), loaded && loaded == saved_by); },
        [&] { std::ranges::copy(random.bytes(std::min<u64>(ram.size(), 8)), ram.begin()); },
        [&] {
            EXPECT_EQ(drive.set_eject_state(random.below(2)), loaded == DISK);
            // The disk has two sides, so 2 is one past the end. Whatever becomes of the request,
            // the index read back must be 0 or 1, with or without a disk.
            drive.set_image_index(random.below(3));
            EXPECT_LT(drive.get_image_index(), 2u);
        },
        [&] {
            SystemInfo info;
            call<decltype(retro_get_system_info)>("retro_get_system_info", &info);
            EXPECT_EQ(front.av_info().timing.fps < 60, front.region() == REGION_PAL);
        },
        [&] {
            call<decltype(retro_cheat_set)>("retro_cheat_set", 0, true, "");
            call<decltype(retro_set_controller_port_device)>("retro_set_controller_port_device", random.byte(),
                                                             random.byte());
            call<decltype(retro_set_audio_sample)>("retro_set_audio_sample", nullptr);
        },
        [&] {
            const Environment bare = [](unsigned command, void*) { return command == SET_PIXEL_FORMAT; };
            // In an `i16`, -1 has all its bits set, so each button reads as held.
            const InputState mashing = [](auto...) -> i16 { return -1; };
            call<decltype(retro_set_environment)>("retro_set_environment", sometimes(bare));
            call<decltype(retro_set_input_state)>("retro_set_input_state", sometimes(mashing));
            call<decltype(retro_set_input_poll)>("retro_set_input_poll", sometimes(+[] {}));
            call<decltype(retro_set_video_refresh)>("retro_set_video_refresh",
                                                    sometimes(VideoRefresh([](auto...) {})));
            call<decltype(retro_set_audio_sample_batch)>(
                "retro_set_audio_sample_batch", sometimes(AudioSampleBatch([](auto...) { return SIZE_MAX; })));
        },
    };

    // Runs steps 1 to 12 of 0 to 13: not the load, and not the swap of callbacks, so these meet
    // the library with the front end's own callbacks in place.
    for (u64 step = 1; step < std::size(steps) - 1; ++step) steps[step](); // Before there ever was a game.
    // Stops at the first failure, after which the model may no longer match the library.
    for (int turn = 0; turn < 700 && !HasFailure(); ++turn) {
        const u64 step = random.below(std::size(steps));
        SCOPED_TRACE(testing::Message() << "turn " << turn << ", step " << step);
        steps[step]();
        EXPECT_EQ(front.save_ram().data(), ram.data());
        EXPECT_EQ(front.save_ram().size(), ram.size());
    }
}

TEST_F(Lifetime, LoadingAndUnloadingLeavesNothingBehind) {
    // Without `unloading`, each game is loaded over the one before. With it, the closing unload is
    // the second in a row and finds no game.
    const auto play_all = [&](bool unloading) {
        for (const Bytes& game : games) {
            start(game);
            front.run();
            EXPECT_TRUE(front.load_state(front.save_state()));
            if (unloading) front.unload();
        }
        front.unload();
    };
    play_all(true); // Tables are built on first use.
    const std::size_t heap = heap_in_use();
    const auto files = open_files();

    // Even rounds load over the previous game, odd rounds unload in between, five of each.
    for (int round = 0; round < 10; ++round) play_all(round % 2);
    // Ten rounds of four games are forty loads, so a steady leak of more than about 410 bytes a
    // load exceeds the 16 KiB.
    EXPECT_LE(heap_in_use(), heap + 16 * KiB) << "more than the allocator's own caches account for";
    EXPECT_EQ(open_files(), files);
}

} // namespace
} // namespace trevane::test
