#pragma once

#include "cartridge/connector.hpp"

/// Boards made of a latch and a gate or two.
namespace trevane::cartridge::discrete {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
