#pragma once

#include "cartridge/connector.hpp"

/// Tengen's RAMBO-1.
namespace trevane::cartridge::tengen {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
