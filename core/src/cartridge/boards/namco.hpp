/*
 * Declares the factory for these boards, which answers null for other mapper numbers.
 */
#pragma once

#include "cartridge/connector.hpp"

/// Namco's 108, 163, 175 and 340.
namespace trevane::cartridge::namco {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
