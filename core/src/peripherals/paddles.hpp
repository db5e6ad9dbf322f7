#pragma once

#include "machine.hpp"
#include "peripherals/device.hpp"

namespace trevane::peripherals {

/// The Arkanoid paddle. A rise of OUT0 starts a one-shot timer whose length the knob sets. A nine-bit counter runs
/// from the fall of OUT0, and when the timer ends its upper eight bits are loaded into a shift register.
class Vaus {
public:
    static constexpr i64 LAST_POSITION = 255;

    explicit Vaus(const Timing& timing);

    void set_out0(bool level, Ticks now);
    bool data(Ticks now);
    void shift_out(Ticks now);

    void record(auto& r) {
        r(within(0, LAST_POSITION, position), fire, fixed(step), below(0x100, shift), below(2, serial_in), out0,
          end, counting_since);
    }

    i64 position = 152;
    bool fire = false;

private:
    i64 counts_in(double ticks) const;
    i64 counter(double at) const { return counting_since ? counts_in(at - *counting_since) : 0; }
    i64 counter_at(Ticks now) const { return counting_since ? counts_in(now - *counting_since) : 0; }
    void settle(Ticks now);

    double step; ///< Ticks to a count.
    u64 shift = 0;
    i64 serial_in = 0; ///< The counter's lowest bit, which follows the other eight out.
    bool out0 = false;
    std::optional<double> end; ///< Of the running timer.
    std::optional<Ticks> counting_since;
};

class VausNes final : public SavedPortDevice<VausNes> {
public:
    explicit VausNes(const Timing& timing) : vaus(timing) {}

    void set_strobe(bool level, const Ppu& ppu) override;
    u8 read(const Ppu& ppu) override;
    void clock(const Ppu& ppu) override;

    void record(auto& r) { r(vaus); }

    Vaus vaus;
};

/// The Famicom's paddle. The sequel's has a socket for a second one, which is wired like the NES's.
class VausFamicom final : public SavedExpansionDevice<VausFamicom> {
public:
    VausFamicom(Vaus first, std::optional<Vaus> second) : first(first), second(second) {}

    void set_out(u8 out, const Ppu& ppu) override;
    u8 read(unsigned port, const Ppu& ppu) override;
    void clock(unsigned port, const Ppu& ppu) override;

    void record(auto& r) { r(first, fixed_shape(second)); }

    Vaus first;
    std::optional<Vaus> second;
};

} // namespace trevane::peripherals
