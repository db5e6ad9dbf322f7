#pragma once

#include "cartridge/connector.hpp"

/// Nanjing's ASIC and its relatives.
namespace trevane::cartridge::nanjing {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
