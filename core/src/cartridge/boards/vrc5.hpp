#pragma once

#include "cartridge/connector.hpp"

/// Konami's QTa adapter for educational games, built on the VRC5.
namespace trevane::cartridge::vrc5 {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
