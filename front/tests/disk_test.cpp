/*
 * Runs disk games through the whole core and compares their save RAM, states and messages with
 * what the disk should then hold. Helpers build disk images in two formats and the save record
 * that belongs to them, so a test can say which file it expects on which side. One fixture runs a
 * game that rewrites its file, the other a game that waits for the second side, which brings in
 * the automatic switcher. The last test drives the switcher's history directly, without a game.
 */
#include <algorithm>
#include <sys/wait.h>
#include <unistd.h>

#include "cartridge/fds/disk.hpp"
#include "cartridge/fds/fds.hpp"
#include "state/record.hpp"
#include "support/disks.hpp"
#include "support/player.hpp"
#include "switcher_history.hpp"

namespace trevane::test {
namespace {

constexpr u64 SIDE = 65500;

Bytes side(u8 number, const Bytes& file) { return fds_form(side_blocks(number, {file})); }

/// Every side holds the file {1, 2, 3}.
Bytes disk(u8 sides) { return disk_image(sides).misc.to_bytes(); }

// A QD image keeps a CRC after each block, low byte first, and gives each side 64 KiB.
Bytes qd_disk(u8 sides) {
    Bytes file;
    for (u8 number = 0; number < sides; ++number) {
        for (const Bytes& block : side_blocks(number, {{1, 2, 3}})) {
            const u16 crc = cartridge::fds_disk::crc16(block);
            file.insert(file.end(), block.begin(), block.end());
            file.insert(file.end(), {u8(crc), u8(crc >> 8)});
        }
        // Zeros fill the rest of the side, so the next one starts at a multiple of 64 KiB.
        file.resize((number + 1) * 64 * KiB);
    }
    return file;
}

/// The save RAM of a two-sided disk, given the file on each written side.
Bytes disk_save(const std::map<u8, Bytes>& files) {
    // The record is a mark of four letters, the count of written sides, then for each its number
    // and its 65500 bytes. The map hands them over in rising order of side number.
    Bytes save = {'F', 'D', 'S', 'W', u8(files.size())};
    for (const auto& [number, file] : files) {
        save.push_back(number);
        std::ranges::copy(side(number, file), std::back_inserter(save));
    }
    // The size is 5 + 2 * 65501 = 131007 bytes however many sides were written; zeros fill the
    // rest.
    save.resize(5 + 2 * (1 + SIDE));
    return save;
}

class DiskGame : public Player {
protected:
    DiskGame() { install_disk_bios(); }

    /// The frames in which the BIOS reads a side's file and writes it back: each pass takes 22.
    static constexpr unsigned UPDATE = 46;

    // A reference, so a call goes through whatever callbacks the front end holds at that moment.
    const abi::DiskControl& drive = front.disk.basic;
};

// The game adds one to every byte of its file at each start: {1, 2, 3} becomes {2, 3, 4}, and {3,
// 4, 5} on the second start only if the save was read back.
TEST_F(DiskGame, FindsWhatItWroteAfterAReload) {
    for (const Bytes& image : {disk(2), qd_disk(2)}) {
        start(image);
        front.run(UPDATE);
        const Bytes save = save_ram();
        front.unload();
        EXPECT_TRUE(save == disk_save({{0, {2, 3, 4}}})) << image.size();

        start(image, save);
        front.run(UPDATE);
        EXPECT_TRUE(save_ram() == disk_save({{0, {3, 4, 5}}})) << image.size();
    }
}

TEST_F(DiskGame, ABadCrcInAQdImageReachesTheGame) {
    Bytes image = qd_disk(2);
    // Skips three blocks with their CRCs, 58 + 4 + 18 bytes, then the four bytes of the data
    // block: its code and 1, 2, 3. Byte 84 is thus the low byte of that block's CRC, and the data
    // itself stays intact.
    image[(56 + 2) + (2 + 2) + (16 + 2) + 4] ^= 1;
    start(image);
    front.run(UPDATE);
    // The game gave up before writing, so no side counts as written.
    EXPECT_TRUE(save_ram() == disk_save({}));
}

TEST_F(DiskGame, StatesAroundTheFirstFrameKeepTheSaveAndTheTrack) {
    // Side 1 carries a file that the game does not touch, which shows that both sides come back
    // from the early state.
    start(disk(2), disk_save({{0, {5, 6, 7}}, {1, {9, 9, 9}}}));
    const Bytes early = front.save_state();
    front.run();
    ASSERT_TRUE(front.load_state(early));
    front.run(UPDATE);
    EXPECT_TRUE(save_ram() == disk_save({{0, {6, 7, 8}}, {1, {9, 9, 9}}}));

    // The gap that the BIOS wrote would not survive a trip through the save RAM.
    const Bytes written = front.save_state();
    front.run();
    const Bytes next = front.save_state();
    // This console starts from a different save, so an equal next frame shows that the state
    // brought the whole track with it.
    start(disk(2), disk_save({{1, {0, 0, 0}}}));
    ASSERT_TRUE(front.load_state(written));
    front.run();
    EXPECT_TRUE(front.save_state() == next);
}

TEST_F(DiskGame, ThePlayerTurnsTheDiskOver) {
    // With the switcher off, only the calls below move the disk.
    front.set_option("trevane_auto_disk", "disabled");
    start(disk(2));
    front.run(UPDATE);
    drive.set_eject_state(true);
    // One frame passes with the drive empty. The index is set before the tray closes, since it can
    // only change while the disk is out.
    front.run();
    drive.set_image_index(1);
    drive.set_eject_state(false);
    front.run(UPDATE);
    EXPECT_TRUE(save_ram() == disk_save({{0, {2, 3, 4}}, {1, {2, 3, 4}}}));
}

TEST_F(DiskGame, TheSwitcherTurnsTheDiskOver) {
    start(disk(2));
    // The 240 frames between the two updates belong to the switcher: it ejects the disk, tries
    // side A as a placeholder, and then puts in side B, which is index 1.
    front.run(UPDATE + 180 + 60 + UPDATE);
    EXPECT_EQ(front.messages,
              (std::vector<std::string>{"FDS: no disk (ejected)", "FDS: disk 1 side A (placeholder)",
                                        "FDS: disk 1 side B (asked for)"}));
    EXPECT_EQ(drive.get_image_index(), 1u);
    EXPECT_TRUE(save_ram() == disk_save({{0, {2, 3, 4}}, {1, {2, 3, 4}}}));
}

TEST_F(DiskGame, TheUsersOwnBiosSettingComesFirst) {
    // The variable must come through the load unchanged. A cartridge is loaded, so the absent BIOS
    // file does not matter.
    setenv("TREVANE_FDS_BIOS", (home.path / "absent.rom").c_str(), true);
    start(demo::image());
    EXPECT_EQ(getenv("TREVANE_FDS_BIOS"), home.path / "absent.rom");
}

TEST_F(DiskGame, SidesAreChosenWhileTheDriveIsEmpty) {
    start(disk(4));
    EXPECT_EQ(drive.get_num_images(), 4u);
    EXPECT_FALSE(drive.get_eject_state());
    EXPECT_FALSE(drive.set_image_index(1));

    EXPECT_TRUE(drive.set_eject_state(true));
    EXPECT_TRUE(drive.get_eject_state());
    EXPECT_TRUE(drive.set_image_index(3));
    // Four sides have the indexes 0 to 3, so 4 is refused and 3 stays chosen.
    EXPECT_FALSE(drive.set_image_index(4));
    EXPECT_TRUE(drive.set_eject_state(false));
    EXPECT_FALSE(drive.get_eject_state());
    EXPECT_EQ(drive.get_image_index(), 3u);

    const Bytes with_last_side = front.save_state();
    start(disk(4));
    ASSERT_TRUE(front.load_state(with_last_side));
    // No index is chosen between ejecting and inserting, so side 3 can only be known from the
    // loaded state.
    drive.set_eject_state(true);
    drive.set_eject_state(false);
    EXPECT_EQ(drive.get_image_index(), 3u) << "the side that came out goes back in";
}

TEST_F(DiskGame, LabelsFitTheirBuffer) {
    start(disk(4));
    char label[32];
    // Two sides make a disk: index 3 is the second side of the second disk.
    ASSERT_TRUE(front.disk.get_image_label(3, label, sizeof label));
    EXPECT_STREQ(label, "disk 2 side B");
    // Eight bytes hold seven characters and the final zero, so the label is cut after "disk 1 ". A
    // buffer of no bytes cannot hold even the zero and is refused.
    ASSERT_TRUE(front.disk.get_image_label(0, label, 8));
    EXPECT_STREQ(label, "disk 1 ");
    EXPECT_FALSE(front.disk.get_image_label(4, label, sizeof label));
    EXPECT_FALSE(front.disk.get_image_label(0, label, 0));
}

TEST(DiskControl, ReachesAnOlderFrontEndAndIsEmptyForACartridge) {
    // The front end refuses the extended disk interface, so the core has to register the basic
    // one.
    headless::Frontend front(headless::built_library(), {abi::SET_DISK_CONTROL_EXT_INTERFACE});
    ASSERT_TRUE(front.load(demo::image()));
    const abi::DiskControl& drive = front.disk.basic;
    ASSERT_TRUE(drive.get_num_images);
    EXPECT_EQ(drive.get_num_images(), 0u);
    EXPECT_FALSE(drive.set_eject_state(true) || drive.get_eject_state() || drive.add_image_index());
}

TEST_F(DiskGame, TheSwitcherFollowsItsOptionWhileTheGameRuns) {
    front.set_option("trevane_auto_disk", "disabled");
    start(disk(2));
    front.run(UPDATE + 180);
    EXPECT_TRUE(front.messages.empty());

    front.set_option("trevane_auto_disk", "enabled");
    // Ends at the first message, or after 200 frames if none comes, so that a switcher that stays
    // idle fails the test instead of hanging it.
    for (int frame = 0; frame < 200 && front.messages.empty(); ++frame) front.run();
    EXPECT_TRUE(drive.get_eject_state());
    front.run();
    ASSERT_EQ(front.messages.size(), 1u);
    EXPECT_TRUE(front.messages[0].starts_with("FDS: "));
}

TEST_F(DiskGame, WrittenSidesPassThroughSaveRamOfAFixedSize) {
    Bytes save = disk_save({{1, {9, 9}}});
    start(disk(2), save);
    // One written side ends long before the buffer does, so this byte lies in the filling, and the
    // next frame must write it back to zero.
    front.save_ram().back() = 0xAA;
    front.run();
    EXPECT_TRUE(save_ram() == save);

    const Bytes state = front.save_state();
    start(disk(2));
    front.run();
    EXPECT_TRUE(save_ram() == disk_save({}));
    // The written side returns with the state, though this console was started without a save.
    ASSERT_TRUE(front.load_state(state));
    EXPECT_TRUE(save_ram() == save);

    // Byte 4 is the count of sides; a record for a two-sided disk has room for two.
    save[4] = 3;
    start(disk(2), save);
    front.run();
    EXPECT_TRUE(save_ram() == save) << "a record that claims more than fits is left as it is";
}

/// A game that stops the motor and waits for the other side. The switcher ejects the disk and inserts the first
/// side in turn, a second apart.
class WaitingDiskGame : public Player {
protected:
    WaitingDiskGame() { install_disk_bios("disk_wait"); }

    /// The state alone, without the zeros that fill the front end's buffer.
    static Bytes state_of(const Bytes& buffer) {
        // The state begins with its length, low byte first, not counting these four bytes.
        const u32 length = buffer.at(0) | buffer.at(1) << 8 | buffer.at(2) << 16 | buffer.at(3) << 24;
        return {buffer.begin(), buffer.begin() + 4 + length};
    }

    // 900 frames with a look at every 30th give 30 states to compare. At a second a turn, the
    // switcher moves the disk many times in that span.
    static constexpr unsigned FRAMES = 900, EVERY = 30;

    /// Plays plainly, as every 30th frame is.
    std::vector<Bytes> played() {
        std::vector<Bytes> states;
        start(disk(2));
        for (unsigned frame = 1; frame <= FRAMES; ++frame) {
            front.run();
            if (frame % EVERY == 0) states.push_back(state_of(front.save_state()));
        }
        return states;
    }

    /// Plays with run-ahead: each frame is saved, two frames are run beyond it, and it is loaded again.
    std::vector<Bytes> played_ahead() {
        std::vector<Bytes> states;
        start(disk(2));
        for (unsigned frame = 1; frame <= FRAMES; ++frame) {
            front.run();
            const Bytes buffer = front.save_state();
            // The switcher acts in these two frames as well, so loading has to set it back along
            // with the console.
            front.run(2);
            // An empty list stands for failure; the size check in the test catches it.
            if (!front.load_state(buffer)) return {};
            if (frame % EVERY == 0) states.push_back(state_of(buffer));
        }
        return states;
    }
};

TEST_F(WaitingDiskGame, PlaysAlikeWithRunAhead) {
    // The core is one for the whole process, so the plain game is played in another.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> answer(std::tmpfile(), std::fclose);
    ASSERT_TRUE(answer);
    // The file is opened before the fork, so both processes share it, along with its position.
    const pid_t plain = fork();
    ASSERT_GE(plain, 0);
    if (plain == 0) {
        const Bytes record = state::encode(played());
        // _exit leaves the child without running the test framework's exit code or flushing open
        // files, hence the fflush.
        _exit(std::fwrite(record.data(), 1, record.size(), answer.get()) != record.size() ||
              std::fflush(answer.get()) != 0);
    }

    const std::vector<Bytes> ahead = played_ahead();
    int status = 0;
    // Waiting first makes sure that the file is complete; the rewind then undoes the position that
    // the child's writing left behind.
    ASSERT_EQ(waitpid(plain, &status, 0), plain);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::rewind(answer.get());
    Bytes record;
    // `byte` is an int so that EOF stays distinct from the byte 0xFF.
    for (int byte; (byte = std::fgetc(answer.get())) != EOF;) record.push_back(byte);
    const std::vector<Bytes> states = state::decode<std::vector<Bytes>>(record).value();

    ASSERT_EQ(states.size(), FRAMES / EVERY);
    ASSERT_EQ(ahead.size(), states.size());
    for (std::size_t i = 0; i < states.size(); ++i)
        ASSERT_TRUE(ahead[i] == states[i]) << "frame " << EVERY * (i + 1);
}

TEST_F(WaitingDiskGame, PlaysARewoundMinuteAgainAlike) {
    start(disk(2));
    front.run(200);
    const Bytes rewound = front.save_state();
    // Only the notices of the next 60 frames are to be compared, so the earlier ones go.
    front.messages.clear();
    front.run(60);
    const Bytes first = state_of(front.save_state());
    const std::vector<std::string> notices = std::exchange(front.messages, {});
    EXPECT_EQ(notices, (std::vector<std::string>{"FDS: disk 1 side A (placeholder)", "FDS: no disk (ejected)"}));

    ASSERT_TRUE(front.load_state(rewound));
    front.run(60);
    EXPECT_TRUE(state_of(front.save_state()) == first);
    // The exchange above emptied the list, so these are the notices of the second playing alone.
    EXPECT_EQ(front.messages, notices);
}

TEST(SwitcherHistory, PutsBackTheSwitcherOfTheNewestStatesOnly) {
    const cartridge::fds::Fds fds(disk_image(1), 12);
    AutoDisk switcher(fds);
    trevane_libretro::SwitcherHistory history;
    // The number lies in the first 8 bytes, low byte first, and the length varies from 8 to 47, so
    // states differ in size as well as in content.
    const auto state = [](u64 number) {
        Bytes bytes(8 + number % 40, 0xAA);
        for (unsigned i = 0; i < 8; ++i) bytes[i] = number >> 8 * i;
        return bytes;
    };
    // Saves KEPT + 1 states, one more than the history holds, so that number 0 drops out.
    for (u32 number = 0; number <= history.KEPT; ++number) {
        switcher.progress = {
            .ejected = number % 2 == 1, .eject_frame = number, .last_frame = 2u * number, .polls = number};
        history.saved(state(number), switcher);
    }

    EXPECT_FALSE(history.loaded(state(0), switcher)) << "the oldest is forgotten";
    EXPECT_FALSE(history.loaded(Bytes(), switcher));
    // The two failed lookups must leave the switcher as the last save had it.
    EXPECT_EQ(switcher.progress.polls, history.KEPT);
    for (const u32 number : {1u, 4321u, u32(history.KEPT)}) {
        ASSERT_TRUE(history.loaded(state(number), switcher)) << number;
        EXPECT_EQ(switcher.progress.ejected, number % 2 == 1);
        EXPECT_EQ(switcher.progress.eject_frame, number);
        EXPECT_EQ(switcher.progress.last_frame, 2u * number);
        EXPECT_EQ(switcher.progress.polls, number);
    }

    // Its first copy is the one that the ring has just overwritten the oldest with, so it lies before the second.
    switcher.progress.polls = 7;
    history.saved(state(history.KEPT), switcher);
    // Cleared so that the 7 can only come out of the history.
    switcher.progress.polls = 0;
    ASSERT_TRUE(history.loaded(state(history.KEPT), switcher));
    EXPECT_EQ(switcher.progress.polls, 7u) << "a state saved twice is remembered as it was the last time";
}

} // namespace
} // namespace trevane::test
