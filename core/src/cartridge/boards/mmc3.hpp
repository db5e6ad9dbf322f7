#pragma once

#include "cartridge/connector.hpp"

/// Nintendo's boards around the MMC3 and its relatives, and those that add outer banks to it.
namespace trevane::cartridge::mmc3 {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
