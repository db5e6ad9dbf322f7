/*
 * Turns the front end's raw input answers into one `HostInput`. `describe` labels the buttons;
 * `read` asks for four pads on ports 0 to 3, and for the keyboard, light gun and mouse on port 0.
 * Keys are matched through the table behind `keys`, which pairs each key code with a name, and gun
 * coordinates go through `pixels`.
 */
#include "input.hpp"

#include "ppu/ppu.hpp"

namespace trevane_libretro::input {

namespace {

using namespace abi;
using host::Gamepad;
namespace joypad = abi::joypad;

constexpr unsigned GAMEPADS = 4;

constexpr std::pair<unsigned, const char*> LABELS[] = {
    {joypad::LEFT, "Left"}, {joypad::UP, "Up"}, {joypad::DOWN, "Down"},     {joypad::RIGHT, "Right"},
    {joypad::B, "B"},       {joypad::A, "A"},   {joypad::SELECT, "Select"}, {joypad::START, "Start"},
};

// Ties each button id to the `Gamepad` member that it sets. X, L and R are read although `LABELS`
// gives them no name.
constexpr std::pair<unsigned, bool Gamepad::*> BUTTONS[] = {
    {joypad::UP, &Gamepad::up},       {joypad::DOWN, &Gamepad::down},     {joypad::LEFT, &Gamepad::left},
    {joypad::RIGHT, &Gamepad::right}, {joypad::B, &Gamepad::b},           {joypad::A, &Gamepad::a},
    {joypad::X, &Gamepad::x},         {joypad::SELECT, &Gamepad::select}, {joypad::START, &Gamepad::start},
    {joypad::L, &Gamepad::l},         {joypad::R, &Gamepad::r},
};

// Letters and digits have their ASCII codes.
constexpr unsigned KEYPAD_0 = 256;
constexpr unsigned F1 = 282;
// `NUMLOCK` and `NUMLOCKCLEAR` share code 300, so one press reports both names.
constexpr std::pair<const char*, unsigned> NAMED_KEYS[] = {
    {"BACKSPACE", 8},  {"TAB", 9},        {"RETURN", 13},      {"PAUSE", 19},         {"SPACE", 32},
    {"QUOTE", 39},     {"COMMA", 44},     {"MINUS", 45},       {"PERIOD", 46},        {"SLASH", 47},
    {"SEMICOLON", 59}, {"EQUALS", 61},    {"LEFTBRACKET", 91}, {"BACKSLASH", 92},     {"RIGHTBRACKET", 93},
    {"BACKQUOTE", 96}, {"DELETE", 127},   {"KP_PERIOD", 266},  {"KP_DIVIDE", 267},    {"KP_MULTIPLY", 268},
    {"KP_MINUS", 269}, {"KP_PLUS", 270},  {"KP_ENTER", 271},   {"UP", 273},           {"DOWN", 274},
    {"RIGHT", 275},    {"LEFT", 276},     {"INSERT", 277},     {"HOME", 278},         {"END", 279},
    {"PAGEUP", 280},   {"PAGEDOWN", 281}, {"NUMLOCK", 300},    {"NUMLOCKCLEAR", 300}, {"CAPSLOCK", 301},
    {"RSHIFT", 303},   {"LSHIFT", 304},   {"RCTRL", 305},      {"LCTRL", 306},        {"RALT", 307},
    {"LALT", 308},
};

// Every name gets the prefix `K_`: the letter a becomes `K_a` with code 97, keypad 5 becomes
// `K_KP5` with 261, and F9 becomes `K_F9` with 290. The cassette deck's keys are looked up by
// these names, so they must not change here alone.
std::vector<Key> list_keys() {
    std::vector<Key> list;
    const auto add = [&](const std::string& name, unsigned code) { list.push_back({"K_" + name, code}); };
    for (char letter = 'a'; letter <= 'z'; ++letter) add({letter}, letter);
    for (unsigned digit = 0; digit < 10; ++digit) {
        add(std::to_string(digit), '0' + digit);
        add("KP" + std::to_string(digit), KEYPAD_0 + digit);
    }
    for (unsigned i = 0; i < 12; ++i) add("F" + std::to_string(i + 1), F1 + i);
    for (const auto& [name, code] : NAMED_KEYS) add(name, code);
    return list;
}

Gamepad read_gamepad(InputState state, unsigned port) {
    Gamepad pad;
    for (const auto& [id, button] : BUTTONS) pad.*button = state(port, JOYPAD, 0, id);
    pad.stick_x = state(port, ANALOG, 0, analog::X);
    pad.stick_y = state(port, ANALOG, 0, analog::Y);
    return pad;
}

} // namespace

void describe(Environment environment) {
    std::vector<InputDescriptor> descriptors;
    for (const unsigned port : {0, 1})
        for (const auto& [id, label] : LABELS) descriptors.push_back({port, JOYPAD, 0, id, label});
    // The empty record marks the end of the list for the front end.
    descriptors.push_back({});
    tell(environment, SET_INPUT_DESCRIPTORS, descriptors.data());
}

host::HostInput read(InputState state) {
    const auto ask = [&](Device device, unsigned id) { return state(0, device, 0, id); };

    host::HostInput input;
    input.gamepads.reserve(GAMEPADS);
    for (unsigned port = 0; port < GAMEPADS; ++port) input.gamepads.push_back(read_gamepad(state, port));
    for (const Key& key : keys())
        if (ask(KEYBOARD, key.code)) input.keys.insert(key.name);

    input.pointer_x = pixels(ask(LIGHTGUN, lightgun::SCREEN_X), Ppu::WIDTH);
    input.pointer_y = pixels(ask(LIGHTGUN, lightgun::SCREEN_Y), Ppu::HEIGHT);
    input.on_screen = !ask(LIGHTGUN, lightgun::IS_OFFSCREEN);
    input.mouse_dx = ask(MOUSE, mouse::X);
    input.mouse_dy = ask(MOUSE, mouse::Y);
    input.trigger = ask(MOUSE, mouse::LEFT) || ask(LIGHTGUN, lightgun::TRIGGER);
    input.second_button = ask(MOUSE, mouse::RIGHT) || ask(LIGHTGUN, lightgun::RELOAD);
    return input;
}

// Shifts the range to start near 0, then scales it with integer division. For an extent of 256,
// -32767 gives 0, 0 gives 127 and 32767 gives 65534 * 256 / 65535 = 255, so the extent itself is
// never reached. -32768 truncates to 0 too, so a pixel alone does not show that the gun points off
// the picture.
i32 pixels(i16 coordinate, i32 extent) { return (coordinate + 32767) * extent / 65535; }

const std::vector<Key>& keys() {
    // Built on the first call and kept until the process ends, so the reference stays valid.
    static const std::vector<Key> KEYS = list_keys();
    return KEYS;
}

} // namespace trevane_libretro::input
