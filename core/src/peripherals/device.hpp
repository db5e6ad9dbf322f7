#pragma once

#include "state/snapshot.hpp"

namespace trevane {
class Ppu;
}

namespace trevane::peripherals {

/// The lines that a write to $4016 drives.
enum OutLine : u8 { OUT0 = 0x01, OUT1 = 0x02, OUT2 = 0x04 };

/// The lines that a read of $4016 or $4017 samples.
enum DataLine : u8 { D0 = 0x01, D1 = 0x02, D2 = 0x04, D3 = 0x08, D4 = 0x10, D1_TO_D4 = D1 | D2 | D3 | D4 };

constexpr u8 drive(DataLine line, bool high) { return high ? line : 0; }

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
