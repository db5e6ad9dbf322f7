#pragma once

#include "cartridge/connector.hpp"

/// Unlicensed cartridges made of discrete logic.
namespace trevane::cartridge::unlicensed {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
