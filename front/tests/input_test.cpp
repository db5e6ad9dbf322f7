/*
 * Checks the path from a front end's held controls to the game. One test presses each described
 * button while the demo runs and looks at the byte that the game stores; the others call the input
 * reader and the pointer scaling directly, with no game.
 */
#include "input.hpp"
#include "support/player.hpp"

namespace trevane::test {
namespace {

namespace input = trevane_libretro::input;

using Pads = Player;

host::HostInput read(const headless::Input& held) {
    // The callback is a plain function pointer, so its lambda can capture nothing and reaches the
    // controls through this static pointer. It is set anew on every call and used only during it.
    static const headless::Input* source;
    source = &held;
    return input::read(
        [](unsigned port, unsigned device, unsigned, unsigned id) { return source->get(device, id, port); });
}

TEST_F(Pads, EachDescribedButtonReachesTheGame) {
    // Each button has its libretro id and its bit in the byte that the demo keeps.
    const std::map<std::string, std::pair<unsigned, u8>> ids_and_bits = {
        {"A", {8, 0x01}},  {"B", {0, 0x02}},    {"Select", {2, 0x04}}, {"Start", {3, 0x08}},
        {"Up", {4, 0x10}}, {"Down", {5, 0x20}}, {"Left", {6, 0x40}},   {"Right", {7, 0x80}},
    };
    start(demo::image());
    front.run(5);
    // Eight buttons on each of two ports.
    ASSERT_EQ(front.descriptors.size(), 16u);
    for (const abi::InputDescriptor& button : front.descriptors) {
        const auto [id, bit] = ids_and_bits.at(button.description);
        EXPECT_EQ(button.id, id);
        front.input.release_all();
        front.input.set(abi::Device(button.device), button.id, 1, button.port);
        front.run(2);
        // The byte follows the first port alone, so a press on the second must leave it at 0.
        EXPECT_EQ(front.save_ram()[demo::BUTTONS], button.port == 0 ? bit : 0) << button.description;
    }
}

TEST(Input, ReadsEveryKindOfControl) {
    headless::Input held;
    held.set(abi::JOYPAD, 9, 1, 3);
    held.set(abi::JOYPAD, 11, 1, 2);
    held.set(abi::ANALOG, 1, -32768, 1);
    held.set(abi::MOUSE, 0, -5);
    held.set(abi::MOUSE, 1, 7);
    held.set(abi::LIGHTGUN, 2);
    held.aim(200, 31);
    for (const unsigned code : {27, 53, 122, 263, 293, 300}) held.set(abi::KEYBOARD, code);

    host::HostInput got = read(held);
    ASSERT_EQ(got.gamepads.size(), 4u);
    EXPECT_TRUE(got.gamepads[3].x && got.gamepads[2].r && !got.gamepads[2].l && !got.gamepads[0].x);
    EXPECT_EQ(got.gamepads[1].stick_y, -32768);
    // Six codes and six names, but not one for one: 300 gives both NUMLOCK names, and 27 gives
    // none.
    EXPECT_EQ(got.keys, (peripherals::Keys{"K_5", "K_z", "K_KP7", "K_F12", "K_NUMLOCK", "K_NUMLOCKCLEAR"}));
    EXPECT_EQ(std::tuple(got.mouse_dx, got.mouse_dy, got.pointer_x, got.pointer_y), std::tuple(-5, 7, 200, 31));
    EXPECT_TRUE(got.on_screen && got.trigger && !got.second_button);

    held.release_all();
    // Only the off-screen flag and the second mouse button are held now, so the trigger must have
    // let go.
    held.set(abi::LIGHTGUN, 15);
    held.set(abi::MOUSE, 3);
    got = read(held);
    EXPECT_TRUE(!got.on_screen && !got.trigger && got.second_button);
}

TEST(Input, ThePointerStaysInThePicture) {
    // libretro's coordinates run from -32767 to 32767, so -32768 lies one step below and must
    // still give pixel 0. The top gives the last pixel, 255 or 239, not the size itself.
    for (const auto& [coordinate, x, y] : {std::tuple{-32768, 0, 0}, {0, 127, 119}, {32767, 255, 239}})
        EXPECT_EQ(std::pair(input::pixels(coordinate, 256), input::pixels(coordinate, 240)), std::pair(x, y));
}

} // namespace
} // namespace trevane::test
