/*
 * Checks when the automatic disk switcher ejects, inserts or leaves a disk alone, judged by the
 * side in the drive and by its messages. The fixture feeds bus accesses with made-up frame numbers
 * straight to the switcher, so long waits cost nothing. The last test runs a small BIOS in a whole
 * system, where the switcher sees real bus traffic.
 */
#include "fds_auto.hpp"

#include <gtest/gtest.h>

#include "cartridge/fds/fds.hpp"
#include "state/container.hpp"
#include "support/disks.hpp"
#include "support/scratch.hpp"

namespace trevane::test {
namespace {

using Messages = std::vector<std::string>;

class Switcher : public testing::Test {
protected:
    void poll(u64 frame, int times = 1) {
        while (times-- > 0) switcher.observe(ram, frame, fds, false, 0x4032, 0);
    }

    void write(u64 frame, u16 address, u8 value) {
        fds.cpu_write(address, value, 0);
        switcher.observe(ram, frame, fds, true, address, value);
    }

    /// With a pattern at `address` that only cares for the side number.
    void ask_for(u8 number, u16 address) {
        // The zero page holds a pointer to the pattern, low byte first.
        ram[0] = address & 0xFF;
        ram[1] = address >> 8;
        for (u16 i = 0; i < 10; ++i) {
            const u8 value = i == 6 ? number : 0xFF;
            // Console RAM repeats every 2 KiB, so 0x1A00 lands at 0x0200. Higher addresses go
            // through the adapter's own memory.
            if (address < 0x2000) ram[(address + i) & 0x7FF] = value;
            else write(0, address + i, value);
        }
        switcher.observe(ram, 0, fds, false, 0xE445, 0);
    }

    cartridge::fds::Fds fds{disk_image(4), 12};
    AutoDisk switcher{fds};
    Bytes ram = Bytes(2048);
};

TEST_F(Switcher, EjectsForAWaitingGameThenOffersTheFirstSide) {
    fds.insert(1);
    write(100, 0x4023, 1);
    write(100, 0x4025, 0x05);
    poll(1000, 100); // The motor runs.
    write(200, 0x4025, 0x06);
    // 39 polls are too few even 800 frames after the write, and frame 279 is too early by one: 200
    // + 80 = 280. Once ejected, the drive stays empty for 60 frames, until 340.
    poll(1000, 39);
    poll(279);
    EXPECT_EQ(fds.side, 1u);
    poll(280);
    poll(339);
    EXPECT_FALSE(fds.side);
    poll(340);
    EXPECT_EQ(fds.side, 0u);
    EXPECT_EQ(switcher.messages, (Messages{"FDS: no disk (ejected)", "FDS: disk 1 side A (placeholder)"}));

    fds.insert(std::nullopt); // The player's doing.
    poll(1000, 100);
    EXPECT_FALSE(fds.side);
}

TEST_F(Switcher, InsertsTheOneSideThatIsAskedFor) {
    ask_for(3, 0x1A00);
    ask_for(3, 0x0200);    // Already in.
    ask_for(0xFF, 0x0200); // Any.
    ask_for(9, 0x0200);    // None.
    // The ten bytes of this pattern end exactly at 0xDFFF.
    ask_for(2, 0xDFF6);
    EXPECT_EQ(fds.side, 2u);
    EXPECT_EQ(switcher.messages, (Messages{"FDS: disk 2 side B (asked for)", "FDS: disk 2 side A (asked for)"}));
}

TEST_F(Switcher, WaitsAfreshWhenAStateTurnsTimeBack) {
    write(9000, 0x4025, 0x05);
    // Frame 500 lies before the write at 9000. An unsigned difference would wrap and eject at
    // once, while keeping 9000 as the start would leave the disk in at 680.
    poll(500, 50);
    EXPECT_TRUE(fds.side);
    poll(680);
    EXPECT_FALSE(fds.side);
}

TEST(DiskGame, LoadsWithItsBiosAndIsWatchedOnTheBus) {
    const Bytes file = disk_image(2).misc.to_bytes();
    const ScratchFolder folder;
    const ScopedVariable where("TREVANE_FDS_BIOS", (folder.path / "bios").string());
    EXPECT_FALSE(System::from_rom(file, Machine::famicom()));

    Bytes bios = {
        0xA9, 0x05,       // LDA #$05
        0x8D, 0x25, 0x40, // STA $4025
        0x2C, 0x32, 0x40, // BIT $4032
        0x4C, 0x05, 0xE0, // JMP back to the BIT
    };
    bios.resize(8 * KiB);
    // Sets the high byte of the reset vector; the low byte is already zero, so the program starts
    // at 0xE000.
    bios[0x1FFD] = 0xE0;
    folder.write("bios", bios);
    const auto system = System::from_rom(file, Machine::famicom()).value();
    EXPECT_EQ(system->source, "FDS image");
    Board& board = system->board();
    board.auto_disk.emplace(*board.cart().fds());
    const Bytes state = state::save_state(*system);

    // The adapter is still in reset and ignores the motor start, but the switcher sees it, in frame 5.
    system->run_frames(5);
    // The program starts the motor again, which restarts the wait. Counted from frame 0, the eject
    // would come before the check at 5 + 179 = 184.
    system->reset();
    system->run_frames(179);
    EXPECT_EQ(board.auto_disk->messages, Messages{});
    system->run_frames(2);
    EXPECT_EQ(board.auto_disk->messages, Messages{"FDS: no disk (ejected)"});

    ASSERT_TRUE(state::load_state(*system, state));
    EXPECT_EQ(board.cart().fds()->side, 0u);
}

} // namespace
} // namespace trevane::test
