/*
 * Folds a gamepad into button masks: a mask times a bool is the mask or 0, and the parts are ORed.
 */
#include "peripherals/host_input.hpp"

#include "peripherals/pads.hpp"

namespace trevane::host {

u8 Gamepad::buttons() const {
    using namespace joypad;
    // Exactly 16384 does not press yet; 16385 does.
    constexpr i32 HALFWAY = 16384;
    return a * A | b * B | select * Select | start * Start | (up || stick_y < -HALFWAY) * Up |
           (down || stick_y > HALFWAY) * Down | (left || stick_x < -HALFWAY) * Left |
           (right || stick_x > HALFWAY) * Right;
}

u16 Gamepad::snes_extra() const {
    using enum peripherals::SnesController::Extra;
    return a * A | x * X | l * L | r * R;
}

} // namespace trevane::host
