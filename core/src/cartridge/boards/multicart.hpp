#pragma once

#include "cartridge/connector.hpp"

/// Many small games behind a latch or a few registers.
namespace trevane::cartridge::multicart {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
