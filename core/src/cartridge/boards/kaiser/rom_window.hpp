#pragma once

#include "cartridge/boards/conversions.hpp"

namespace trevane::cartridge::kaiser {

using conversions::read_rom;

/// A board with ROM in place of the PRG RAM. Any RAM that it has lies elsewhere, and has no battery.
template <class Board>
class RomWindow : public conversions::Conversion<Board> {
public:
    RomWindow(const RomImage& image, Ticks cycle, i64 first_bank6000 = 0)
        : conversions::Conversion<Board>(image, cycle) {
        this->b.prg_ram_enabled = false;
        this->bank6000 = first_bank6000;
    }
};

} // namespace trevane::cartridge::kaiser
