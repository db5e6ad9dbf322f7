#pragma once

#include "cartridge/connector.hpp"

/// Taito's TC0190, TC0690, X1-005 and X1-017.
namespace trevane::cartridge::taito {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
