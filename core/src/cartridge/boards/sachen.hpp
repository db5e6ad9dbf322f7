#pragma once

#include "cartridge/connector.hpp"

/// Sachen's register files, latches and protected NROM boards.
namespace trevane::cartridge::sachen {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
