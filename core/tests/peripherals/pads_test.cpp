/*
 * Gives host input to a Desk fitted with one numbered kind of peripheral, then reads its
 * controller ports bit by bit. bits() carries on from the state the ports are in, while report()
 * strobes first and so latches the buttons afresh. The tests therefore turn on the order of
 * give(), strobe and read. One test skips the ports and checks the button byte of host::Gamepad
 * itself.
 */
#include "desk.hpp"

namespace trevane::test {
namespace {

TEST(Pads, LatchOnTheStrobeAndThenSendOnes) {
    Desk desk(0x01);
    desk.give({.gamepads = {{.left = true, .a = true, .start = true}}});
    desk.write(1);
    EXPECT_EQ(desk.bits(0, 0, 3), "111");
    desk.write(0);
    // The buttons are released only after the strobe has ended, so the next ten bits must come
    // from the latch.
    desk.give({});
    EXPECT_EQ(desk.bits(0, 0, 10), "10010010 11");
    EXPECT_EQ(desk.report(0, 0, 8), "00000000");
}

TEST(Pads, TheStickCountsBeyondHalfway) {
    EXPECT_EQ((host::Gamepad{.stick_x = 16384, .stick_y = -16384}.buttons()), 0x00);
    // 0xD0 is Right, Left and Up: the stick adds Right to the held Left instead of cancelling it,
    // and a negative stick_y means up.
    EXPECT_EQ((host::Gamepad{.stick_x = 16385, .stick_y = -16385, .left = true}.buttons()), 0xD0);
    EXPECT_EQ((host::Gamepad{.stick_x = -16385, .stick_y = 16385}.buttons()), 0x60);
}

TEST(Pads, TheKeyboardPlaysUnlessADeviceTypesOnIt) {
    const host::HostInput input = {.gamepads = {{.down = true}},
                                   .keys = {"K_z", "K_k", "K_KP_ENTER", "K_RIGHT", "K_m"}};
    for (const auto& [kind, typed_on] :
         {std::pair<u8, bool>{0x01, false}, {0x20, false}, {0x23, true}, {0x27, true}, {0x15, true}}) {
        Desk desk(kind, Machine::famicom());
        desk.give(input);
        EXPECT_EQ(desk.report(0, 0, 8), typed_on ? "00000100" : "11010101") << +kind;
        EXPECT_EQ(desk.ports.microphone, !typed_on) << +kind;
    }
}

TEST(Pads, PlayersFindTheirSeats) {
    struct Seat {
        u8 kind;
        unsigned port, line;
        std::string bits;
    };
    const Seat seats[] = {
        {0x02, 0, 0, "10000000 00100000 00010000 11"},
        {0x02, 1, 0, "01000000 00010000 00100000 11"},
        {0x00, 1, 0, "01000000 1"},
        {0x00, 0, 1, "00100000 1"}, // A Famicom's free expansion port takes two more pads.
        {0x00, 1, 1, "00010000 1"},
        {0x1D, 0, 1, "00100000 1"},
        {0x1D, 1, 1, "00010000 1"},
        {0x0B, 0, 1, "01000000 1"}, // With a mat in port 2, everyone moves up.
        {0x0A, 0, 1, "01000000 1"}, // A pad built into a gun or a pachinko dial is the second player's.
        {0x0A, 1, 0, "00100000 1"},
        {0x13, 0, 1, "01000000 1"},
        {0x37, 1, 0, "01000000 1"},
    };
    for (const Seat& seat : seats) {
        Desk desk(seat.kind, Machine::famicom());
        desk.give(four_players());
        // Spaces are not bits: the first row has 29 characters but asks for 26.
        const int count = seat.bits.size() - std::ranges::count(seat.bits, ' ');
        EXPECT_EQ(desk.report(seat.port, seat.line, count), seat.bits) << +seat.kind;
    }
}

TEST(Pads, SnesControllersSendTwelveButtons) {
    Desk desk(0x2B);
    desk.give({.gamepads = {{.a = true, .l = true}, {.up = true, .x = true, .r = true}}, .keys = {"K_v"}});
    desk.write(1);
    EXPECT_EQ(desk.bits(0, 0, 2), "11");
    EXPECT_EQ(desk.bits(1, 0, 2), "00");
    desk.write(0);
    // Twelve buttons, four zeros, then ones for as long as the game reads.
    EXPECT_EQ(desk.bits(0, 0, 18), "10000000 11100000 11");
    EXPECT_EQ(desk.bits(1, 0, 18), "00001000 01010000 11");
}

TEST(Pads, ThePortTesterSendsItsPatterns) {
    Desk desk(0x37);
    // The second port sends the complement of the first, even past the eighth bit.
    EXPECT_EQ(desk.report(0, 4, 10), "10101010 11");
    EXPECT_EQ(desk.report(0, 3, 10), "10101011 11");
    EXPECT_EQ(desk.report(1, 4, 10), "01010101 00");
    EXPECT_EQ(desk.report(1, 3, 10), "01010100 00");
}

} // namespace
} // namespace trevane::test
