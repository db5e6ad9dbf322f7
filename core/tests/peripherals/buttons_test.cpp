/*
 * Gives mats, button boxes and a mahjong panel some host input and checks the data lines that a
 * game would read. Desk does the plugging, strobing and reading, and a device is either shifted
 * out bit by bit after a strobe or selected by the value last written.
 */
#include "desk.hpp"

namespace trevane::test {
namespace {

TEST(Mats, EachKeyIsOneButtonInBothWirings) {
    const std::string keys = "1234qwerasdf";
    const std::string d3_order = "21qawsde", d4_order = "43fr";
    Desk power_pad(0x0B), trainer(0x0D);
    for (unsigned n = 0; n < keys.size(); ++n) {
        SCOPED_TRACE(keys[n]);
        const host::HostInput input = {.keys = {std::string("K_") + keys[n]}};
        const auto marked = [&](std::string order) {
            for (char& key : order) key = key == keys[n] ? '1' : '0';
            return order;
        };
        power_pad.give(input);
        EXPECT_EQ(power_pad.report(1, 3, 9), marked(d3_order) + " 1");
        EXPECT_EQ(power_pad.report(1, 4, 6), marked(d4_order) + "11");

        trainer.give(input);
        for (unsigned row = 0; const u8 out : {0b011, 0b101, 0b110, 0b111}) {
            trainer.write(out);
            // A low output bit selects a row, and a held key pulls its line low. For "w", n is 5:
            // row 1, column 1, so 0x1E ^ 0x08 = 0x16. The last value selects no row.
            EXPECT_EQ(trainer.read(1) & 0x1E, row++ == n / 4 ? 0x1E ^ 0x10 >> n % 4 : 0x1E);
        }
    }
}

TEST(ButtonBoxes, KonamiHyperShotConnectsAPlayerWithALowLine) {
    Desk desk(0x12);
    desk.give({.gamepads = {{.b = true}, {.a = true}}});
    EXPECT_EQ(desk.read(1) & 0x1E, 0);
    // Writing 0 connects both players, so their lines combine: 0x04 | 0x08 = 0x0C.
    for (const auto& [out, lines] : {std::pair{4, 0x04}, {2, 0x08}, {0, 0x0C}}) {
        desk.write(out);
        EXPECT_EQ(desk.read(1) & 0x1E, lines);
    }
}

TEST(ButtonBoxes, TheBoxerShowsHalfItsSensors) {
    Desk desk(0x14);
    desk.give({.keys = {"K_1", "K_r", "K_f"}});
    EXPECT_EQ(desk.read(1) & 0x1E, 0x1C);
    desk.write(2);
    EXPECT_EQ(desk.read(1) & 0x1E, 0x0E);
}

TEST(ButtonBoxes, PartytapEndsInItsSignature) {
    Desk desk(0x16);
    desk.give({.keys = {"K_1", "K_5", "K_6", "K_7"}});
    EXPECT_EQ(desk.read(1), 0);
    desk.strobe();
    for (const int lines : {0x04, 0x18, 0x14, 0x14}) EXPECT_EQ(desk.read(1), lines);
}

TEST(ButtonBoxes, ThePachinkoDialFollowsItsPadInverted) {
    Desk desk(0x13);
    desk.give({.pointer_x = 0});
    // The second group is the dial, high bit first: 11111100 inverted is 3. A pointer at 999 stops
    // at 114.
    EXPECT_EQ(desk.report(0, 1, 17), "00000000 11111100 1"); // 3
    desk.give({.pointer_x = 999});
    EXPECT_EQ(desk.report(0, 1, 17), "00000000 10001101 1"); // 114
}

TEST(Mahjong, SendsTheSelectedRow) {
    Desk desk(0x15);
    desk.give({.keys = {"K_h", "K_n", "K_o", "K_5", "K_RSHIFT"}});
    for (u8 row = 0; const char* bits : {"10100000 1", "00100000 1", "10000000 1", "01000001 1"}) {
        desk.write({1, static_cast<u8>(row++ << 1), 0}); // The falling write chooses the row; a later one does not.
        // report() would strobe again and thereby select row 0, so the bits are read directly.
        EXPECT_EQ(desk.bits(1, 1, 9), bits);
    }
}

} // namespace
} // namespace trevane::test
