#pragma once

#include "cartridge/connector.hpp"

/// Disk System games rewritten for a cartridge, with ROM and RAM wherever the game's work area had them.
namespace trevane::cartridge::conversions {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
