#pragma once

#include "cartridge/connector.hpp"

/// Sunsoft's four numbered chips and the FME-7.
namespace trevane::cartridge::sunsoft {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
