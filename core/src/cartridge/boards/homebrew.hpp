#pragma once

#include "cartridge/connector.hpp"

/// Boards designed for independently made games, long after the console's day.
namespace trevane::cartridge::homebrew {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
