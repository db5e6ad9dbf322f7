#pragma once

#include "cartridge/connector.hpp"

/// Boards built around a copy of the MMC3: multicarts, copy protection, and odd memories.
namespace trevane::cartridge::mmc3_clones {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
