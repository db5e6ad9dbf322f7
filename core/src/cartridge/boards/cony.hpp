/*
 * Offers the factory for mappers 83 and 264; others yield null.
 */
#pragma once

#include "cartridge/connector.hpp"

/// Cony's ASIC.
namespace trevane::cartridge::cony {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
