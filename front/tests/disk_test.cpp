#include <algorithm>

#include "support/disks.hpp"
#include "support/player.hpp"

namespace trevane::test {
namespace {

constexpr u64 SIDE = 65500;

Bytes side(u8 number, const Bytes& file) { return fds_form(side_blocks(number, {file})); }

Bytes disk(u8 sides) {
    Bytes file;
    for (u8 number = 0; number < sides; ++number)
        std::ranges::copy(side(number, {1, 2, 3}), std::back_inserter(file));
    return file;
}

class DiskGame : public Player {
protected:
    /// A BIOS that switches the drive's registers on and then polls its status for ever, as a game that waits for
    /// another side does.
    DiskGame() {
        Bytes bios = {0xA9, 0x01, 0x8D, 0x23, 0x40, 0xAD, 0x32, 0x40, 0x4C, 0x05, 0xE0};
        bios.resize(8 * KiB);
        bios[0x1FFD] = 0xE0;
        headless::write_bytes(system / "disksys.rom", bios);
    }

    const abi::DiskControl& drive = front.disk.basic;
};

TEST_F(DiskGame, TheUsersOwnBiosSettingComesFirst) {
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
    EXPECT_FALSE(drive.set_image_index(4));
    EXPECT_TRUE(drive.set_eject_state(false));
    EXPECT_FALSE(drive.get_eject_state());
    EXPECT_EQ(drive.get_image_index(), 3u);

    const Bytes with_last_side = front.save_state();
    start(disk(4));
    ASSERT_TRUE(front.load_state(with_last_side));
    drive.set_eject_state(true);
    drive.set_eject_state(false);
    EXPECT_EQ(drive.get_image_index(), 3u) << "the side that came out goes back in";
}

TEST_F(DiskGame, LabelsFitTheirBuffer) {
    start(disk(4));
    char label[32];
    ASSERT_TRUE(front.disk.get_image_label(3, label, sizeof label));
    EXPECT_STREQ(label, "disk 2 side B");
    ASSERT_TRUE(front.disk.get_image_label(0, label, 8));
    EXPECT_STREQ(label, "disk 1 ");
    EXPECT_FALSE(front.disk.get_image_label(4, label, sizeof label));
    EXPECT_FALSE(front.disk.get_image_label(0, label, 0));
}

TEST(DiskControl, ReachesAnOlderFrontEndAndIsEmptyForACartridge) {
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
    front.run(200);
    EXPECT_TRUE(front.messages.empty());

    front.set_option("trevane_auto_disk", "enabled");
    for (int frame = 0; frame < 200 && front.messages.empty(); ++frame) front.run();
    EXPECT_TRUE(drive.get_eject_state());
    front.run();
    ASSERT_EQ(front.messages.size(), 1u);
    EXPECT_TRUE(front.messages[0].starts_with("FDS: "));
}

TEST_F(DiskGame, WrittenSidesPassThroughSaveRamOfAFixedSize) {
    Bytes blank = {'F', 'D', 'S', 'W', 0}, save = {'F', 'D', 'S', 'W', 1, 1};
    std::ranges::copy(side(1, {9, 9}), std::back_inserter(save));
    blank.resize(5 + 2 * (1 + SIDE));
    save.resize(blank.size());

    start(disk(2), save);
    front.save_ram().back() = 0xAA;
    front.run();
    EXPECT_TRUE(save_ram() == save);

    const Bytes state = front.save_state();
    start(disk(2));
    front.run();
    EXPECT_TRUE(save_ram() == blank);
    ASSERT_TRUE(front.load_state(state));
    EXPECT_TRUE(save_ram() == save);

    save[4] = 3;
    start(disk(2), save);
    front.run();
    EXPECT_TRUE(save_ram() == save) << "a record that claims more than fits is left as it is";
}

} // namespace
} // namespace trevane::test
