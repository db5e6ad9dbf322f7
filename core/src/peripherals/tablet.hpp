#pragma once

#include <algorithm>

#include "peripherals/device.hpp"
#include "peripherals/serial_report.hpp"

namespace trevane::peripherals {

/// Bandai's drawing tablet. A low OUT0 latches the pen; then each rise of OUT1 brings a bit, inverted, to D3 of
/// $4017, which the tablet acknowledges by pulling D2 low.
class OekaKidsTablet final : public SavedExpansionDevice<OekaKidsTablet> {
public:
    static constexpr i64 WIDTH = 240, HEIGHT = 256;

    void set_out(u8 value, const Ppu&) override {
        if (!(value & OUT0)) latch();
        else if (value & ~out & OUT1) ++index;
        out = value & (OUT0 | OUT1);
    }
    u8 read(unsigned port, const Ppu&) override {
        if (port == 0) return 0;
        if (!(out & OUT0)) return D2;
        const bool level = index >= 0 && index < std::ssize(bits) && bits[index];
        return drive(D2, !(out & OUT1)) | drive(D3, !level);
    }
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(x, y, touching, click, below(4, out), below(2, bits), index); }

    i64 x = 0, y = 0;
    bool touching = false;
    bool click = false;

private:
    void latch() {
        spell_out(bits, {msb_first(std::clamp<i64>(x, 0, WIDTH - 1), 8),
                         msb_first(std::clamp<i64>(y, 0, HEIGHT - 1), 8), touching, click});
        index = -1;
    }

    u8 out = 0;
    Bytes bits;
    i64 index = 0;
};

} // namespace trevane::peripherals
