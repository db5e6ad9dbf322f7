#pragma once

#include "cartridge/connector.hpp"

/// Assorted boards of unlicensed Asian makers.
namespace trevane::cartridge::chinese {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
