#pragma once

#include "state/snapshot.hpp"

namespace trevane {
class Ppu;
}

namespace trevane::peripherals {

/// What sits in a controller port. Every call shows the picture unit, so that a device can follow the beam and
/// tell the time.
class PortDevice : public state::Snapshot {
public:
    /// OUT0: bit 0 of the last write to $4016.
    virtual void set_strobe(bool strobe, const Ppu& ppu) = 0;

    /// The data lines that the device drives high. Reading does not advance it; `clock` follows.
    virtual u8 read(const Ppu& ppu) = 0;
    virtual void clock(const Ppu& ppu) = 0;
};

/// What sits in the Famicom's expansion port. It sees OUT0 to OUT2, and both $4016 (port 0) and $4017 (port 1).
class ExpansionDevice : public state::Snapshot {
public:
    virtual void set_out(u8 out, const Ppu& ppu) = 0;
    virtual u8 read(unsigned port, const Ppu& ppu) = 0;
    virtual void clock(unsigned port, const Ppu& ppu) = 0;
};

template <class T>
using SavedPortDevice = state::Recorded<T, PortDevice>;
template <class T>
using SavedExpansionDevice = state::Recorded<T, ExpansionDevice>;

/// The console's sockets: all of the board that plugging and host input need.
struct Ports {
    std::array<std::unique_ptr<PortDevice>, 2> pads;
    std::unique_ptr<ExpansionDevice> expansion;
    bool microphone = false;
};

} // namespace trevane::peripherals
