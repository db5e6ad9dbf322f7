/*
 * Models the paddle with timestamps instead of stepping it. set_out0() notes when the one-shot
 * will end and when the counter began, and settle() works out the loaded count once a later call
 * needs it, so data() and shift_out() settle first. The port classes pass strobes and clocks to
 * one or two Vaus and choose the data lines.
 */
#include "peripherals/paddles.hpp"

#include <algorithm>
#include <limits>

#include "ppu/ppu.hpp"

namespace trevane::peripherals {
namespace {

constexpr double SECONDS_PER_COUNT = 7.0 / 512000;

u8 nes_wiring(Vaus& vaus, Ticks now) { return drive(D3, vaus.fire) | drive(D4, vaus.data(now)); }

} // namespace

Vaus::Vaus(const Timing& timing) : step(timing.master_hz * SECONDS_PER_COUNT) {}

i64 Vaus::counts_in(double ticks) const {
    const double counts = std::max(ticks / step, 0.0);
    return counts < 0x1p63 ? static_cast<i64>(counts) : std::numeric_limits<i64>::max();
}

/// The timer's end is acted on only when somebody looks.
void Vaus::settle(Ticks now) {
    if (!end || *end > now || out0) return;
    // Position 152 sets 305 counts; a pulse of 4.5 counts leaves 300.5, so shift becomes 150 and
    // serial_in 0.
    const i64 count = counter(*end);
    shift = count >> 1 & 0xFF;
    serial_in = count & 1;
    end.reset();
}

void Vaus::set_out0(bool level, Ticks now) {
    if (level == out0) return;
    if (level) {
        // An ended timer must load before its counter start is cleared. One still running is not
        // restarted.
        settle(now);
        if (!end) end = now + (2 * position + 1) * step;
        counting_since.reset();
        out0 = true;
    } else {
        out0 = false;
        counting_since = now;
        // A timer that ran out during the pulse ends now instead, at a count of 0.
        if (end) end = std::max<double>(*end, now);
        settle(now);
    }
}

bool Vaus::data(Ticks now) {
    settle(now);
    return !bit(shift, 7);
}

void Vaus::shift_out(Ticks now) {
    settle(now);
    shift = (shift << 1 | (end ? counter_at(now) & 1 : serial_in)) & 0xFF;
}

void VausNes::set_strobe(bool level, const Ppu& ppu) { vaus.set_out0(level, ppu.time); }
u8 VausNes::read(const Ppu& ppu) { return nes_wiring(vaus, ppu.time); }
void VausNes::clock(const Ppu& ppu) { vaus.shift_out(ppu.time); }

void VausFamicom::set_out(u8 out, const Ppu& ppu) {
    first.set_out0(out & OUT0, ppu.time);
    if (second) second->set_out0(out & OUT0, ppu.time);
}

u8 VausFamicom::read(unsigned port, const Ppu& ppu) {
    if (port == 0) return drive(D1, first.fire);
    return drive(D1, first.data(ppu.time)) | (second ? nes_wiring(*second, ppu.time) : 0);
}

void VausFamicom::clock(unsigned port, const Ppu& ppu) {
    if (port == 0) return;
    first.shift_out(ppu.time);
    if (second) second->shift_out(ppu.time);
}

} // namespace trevane::peripherals
