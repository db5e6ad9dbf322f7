#pragma once

#include "state/record.hpp"

namespace trevane::cartridge::konami {

/// The interrupt counter of the VRC4, VRC6 and VRC7. It never sees the picture unit: to count lines it divides M2
/// by 113 2/3, taking three dots off a line of 341 in every cycle.
struct VrcIrq {
    static constexpr i32 DOTS_PER_LINE = 341;

    void control(u8 value) {
        irq = false;
        prescaler = DOTS_PER_LINE;
        enable_after_ack = bit(value, 0);
        enabled = bit(value, 1);
        cycle_mode = bit(value, 2);
        if (enabled) counter = latch;
    }

    void acknowledge() {
        irq = false;
        enabled = enable_after_ack;
    }

    void m2() {
        if (!enabled) return;
        if (!cycle_mode) {
            prescaler -= 3;
            if (prescaler > 0) return;
            prescaler += DOTS_PER_LINE;
        }
        if (++counter != 0) return;
        counter = latch;
        irq = true;
    }

    void record(auto& r) {
        r(irq, latch, counter, within(1, DOTS_PER_LINE, prescaler), enabled, enable_after_ack, cycle_mode);
    }

    bool irq = false;
    u8 latch = 0;
    u8 counter = 0;
    i32 prescaler = DOTS_PER_LINE;
    bool enabled = false;
    bool enable_after_ack = false;
    bool cycle_mode = false;
};

} // namespace trevane::cartridge::konami
