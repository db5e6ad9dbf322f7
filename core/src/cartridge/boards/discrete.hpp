#pragma once

#include "cartridge/connector.hpp"

/// Boards made of a latch and a gate or two.
namespace trevane::cartridge::discrete {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

/// A `Board` whose `latch` takes every write to the ROM, against the ROM's own byte unless a gate
/// prevents `conflicts`. It starts out with the first banks of both ROMs.
template <class Board>
class Latched : public Saved<Board> {
public:
    using Saved<Board>::b;

    Latched(const RomImage& image, Ticks cycle, bool conflicts = true)
        : Saved<Board>(image, cycle), bus_conflicts(conflicts) {
        b.map_whole(0, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) b.base_cpu_write(address, value);
        else this->self().latch(bus_conflicts ? b.bus_conflict(address, value) : value);
    }

protected:
    bool bus_conflicts;
};

} // namespace trevane::cartridge::discrete
