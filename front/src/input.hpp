#pragma once

#include "environment.hpp"
#include "peripherals/host_input.hpp"

namespace trevane_libretro::input {

/// Tells the front end what the buttons of the first two pads are called.
void describe(abi::Environment environment);

/// Asks for everything that any device could need: four pads, the keyboard, the light gun and the mouse.
host::HostInput read(abi::InputState state);

/// The pixel, out of `extent`, under a light-gun coordinate; the picture's edges are at -32767 and 32767.
i32 pixels(i16 coordinate, i32 extent);

struct Key {
    std::string name;
    unsigned code;
};

/// The keys that are reported, under the names that the devices know them by.
const std::vector<Key>& keys();

} // namespace trevane_libretro::input
