#pragma once

#include "cartridge/connector.hpp"

/// Multicarts that carry several complete mapper chips behind one block of outer-bank registers.
namespace trevane::cartridge::multiasic {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
