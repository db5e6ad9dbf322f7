#pragma once

#include "cartridge/connector.hpp"

/// Bandai's FCG and LZ93D50 boards with their serial EEPROMs, and three latch boards.
namespace trevane::cartridge::bandai {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
