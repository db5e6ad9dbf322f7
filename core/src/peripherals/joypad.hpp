#pragma once

#include "peripherals/device.hpp"

namespace trevane::joypad {

enum Button : u8 {
    A = 0x01,
    B = 0x02,
    Select = 0x04,
    Start = 0x08,
    Up = 0x10,
    Down = 0x20,
    Left = 0x40,
    Right = 0x80
};

/// The standard pad: a 4021 shift register. Its serial input is grounded like a pressed button, so ones follow the
/// eight buttons.
class StandardController final : public peripherals::SavedPortDevice<StandardController> {
public:
    void set_strobe(bool level, const Ppu&) override {
        if (level || strobe) shift = buttons;
        strobe = level;
    }
    u8 read(const Ppu&) override { return (strobe ? buttons : shift) & 1; }
    void clock(const Ppu&) override { shift = strobe ? buttons : shift >> 1 | 0x80; }

    void record(auto& r) { r(buttons, shift, strobe); }

    u8 buttons = 0;
    u8 shift = 0;
    bool strobe = false;
};

} // namespace trevane::joypad
