#pragma once

#include "peripherals/keys.hpp"

namespace trevane::host {

struct Gamepad {
    /// The standard pad's byte. The stick counts as the cross once it is more than halfway out.
    u8 buttons() const;

    /// The four buttons that the Super NES pad sends after that byte.
    u16 snes_extra() const;

    i32 stick_x = 0, stick_y = 0; ///< -32768 to 32767; right and down are positive.
    bool up = false, down = false, left = false, right = false;
    bool b = false, a = false, x = false;
    bool select = false, start = false;
    bool l = false, r = false;
};

/// Everything that the player holds or moves in one frame.
struct HostInput {
    bool key(const std::string& name) const { return keys.contains(name); }

    std::vector<Gamepad> gamepads = {};
    peripherals::Keys keys = {};      ///< Named like "K_a", "K_RETURN" and "K_F9".
    i64 pointer_x = 0, pointer_y = 0; ///< In pixels of the picture.
    i64 mouse_dx = 0, mouse_dy = 0;
    bool on_screen = false;
    bool trigger = false;
    bool second_button = false;
};

} // namespace trevane::host
