/*
 * Holds whole save states to their contract: a console that loads one plays on exactly like the
 * one that saved it, the size stays within its bound, and a refused state changes nothing. The
 * tests save a console, keep or alter the bytes, load them and compare either the error message or
 * save_body, which is the state without its header.
 */
#include <gtest/gtest.h>

#include "state/container.hpp"
#include "state/context.hpp"
#include "support/console.hpp"
#include "support/images.hpp"
#include "text.hpp"

namespace trevane::state {
namespace {

using namespace test;

TEST(State, ReplaysExactlyOnEveryModel) {
    for (const Machine& machine : every_model()) {
        SCOPED_TRACE(machine.name);
        const auto original = busy_console(machine), fresh = busy_console(machine);
        for (int round = 0; round < 6; ++round) {
            const Bytes state = save_state(*original);
            EXPECT_LE(state.size(), size_bound(*fresh));
            ASSERT_EQ(failure(load_state(*fresh, state)), "");
            original->run_frames(1);
            fresh->run_frames(1);
            // Comparing with == inside ASSERT_TRUE keeps a failure from printing whole buffers.
            ASSERT_TRUE(original->take_samples() == fresh->take_samples());
            ASSERT_TRUE(save_body(*original) == save_body(*fresh));
        }
    }
}

TEST(State, AConsoleWithAnEmptySlotRunsAndSavesWithoutADigest) {
    System original(Machine::famicom(), cartridge::make<cartridge::Empty>());
    System fresh(Machine::famicom(), cartridge::make<cartridge::Empty>());
    original.run_frames(1);
    const Bytes state = save_state(original);
    // The digest's count is zero here, so the name follows 8 bytes of magic, 4 of version and two
    // 8-byte counts.
    EXPECT_EQ(as_text(state).substr(28, 15), "Famicom HVC-001");
    ASSERT_EQ(failure(load_state(fresh, state)), "");
    EXPECT_TRUE(save_body(fresh) == save_body(original));
}

TEST(State, BoundsItsSizeByARecordThatHoldsTheRomInFull) {
    const struct {
        u64 prg, chr;
        u64 left_out; ///< By a save: the ROM's bytes, and a count for each memory that is the image's.
    } cases[] = {{32 * KiB, 8 * KiB, 40 * KiB + 16}, {0, 8 * KiB, 8 * KiB + 16}, {16 * KiB, 0, 16 * KiB + 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prg);
        const auto system =
            System::from_rom(image_file(make_image({.prg = c.prg, .chr = c.chr})), Machine::famicom()).value();
        const Board& board = system->board();
        const u64 record = board.save_state().size();
        {
            // While this context lives, a save omits what the image already holds. The inner scope
            // ends it before the bound is taken.
            const LoadContext context(board.cart().banked()->image);
            EXPECT_EQ(board.save_state().size(), record - c.left_out);
        }
        // PRG counts as at least 8 KiB, so the second case adds 2 * 16 KiB + 65544 = 98312 bytes
        // to the record.
        EXPECT_EQ(size_bound(*system), record + 2 * (std::max(c.prg, 8 * KiB) + c.chr) + 65544);
    }
}

TEST(State, NamesWhatIsWrongWithItsHeader) {
    const auto system = busy_console(Machine::nes_001());
    Bytes state = save_state(*system);
    // The explicit length keeps the zero bytes in the comparison. 0x28 is the count of 40 digest
    // characters, which puts the name at 8 + 4 + 8 + 40 + 8 = 68.
    EXPECT_EQ(as_text(state).substr(0, 20), std::string_view("TRVSTATE\1\0\0\0\x28\0\0\0\0\0\0\0", 20));
    EXPECT_EQ(as_text(state).substr(68, 7), "NES-001");

    EXPECT_EQ(failure(load_state(*system, as_bytes("TRVSTAT"))), "not a save state");
    EXPECT_EQ(failure(load_state(*busy_console(Machine::dendy()), state)), "a state of the NES-001, not the Dendy");
    EXPECT_EQ(failure(load_state(*System::from_rom(program_file({}), Machine::nes_001()).value(), state)),
              "a state of another cartridge");
    // One byte short is refused, while one byte too many is ignored.
    EXPECT_FALSE(load_state(*system, ByteSpan(state).first(state.size() - 1)));
    state.push_back(0xFF);
    EXPECT_TRUE(load_state(*system, state));
    // The lowest byte of the version, which follows the 8 bytes of magic.
    state[8] = 2;
    EXPECT_EQ(failure(load_state(*system, state)), "a state of version 2, not 1");
}

TEST(State, ALateFaultLeavesEverythingAsItWas) {
    const auto system = busy_console(Machine::famicom());
    system->run_frames(2);
    // Taken two frames before the present state, so a load that took over some of it before
    // refusing would show.
    const Bytes earlier = save_body(*system);
    system->run_frames(2);
    const Bytes now = save_body(*system);

    // With nothing pending, the board's own 21 bytes end the body, after the two pads and no expansion device.
    const std::size_t own_fields = earlier.size() - 21;
    // 0x30 keeps bit 5 and sets B, which breaks just one half of the rule. The clock fault lies in
    // the last 21 bytes, so nearly the whole body comes before it.
    const struct {
        const char* message;
        std::size_t offset;
        u8 value;
    } cases[] = {
        {"p must have bit 5 set and B (bit 4) clear", 6, 0x30},
        {"a flag that is neither 0 nor 1", own_fields - 2, 2},
        {"a state whose clocks disagree", own_fields + 5, 1},
    };
    for (const auto& c : cases) {
        Bytes damaged = earlier;
        damaged[c.offset] = c.value;
        EXPECT_EQ(failure(load_body(*system, damaged)), c.message);
        EXPECT_TRUE(save_body(*system) == now) << c.message;
    }
}

} // namespace
} // namespace trevane::state
