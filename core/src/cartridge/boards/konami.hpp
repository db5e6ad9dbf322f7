#pragma once

#include "cartridge/connector.hpp"

/// Konami's VRC chips and the copies of them. Boards that embed a VRC2 or VRC4 include `konami/vrc24.hpp`.
namespace trevane::cartridge::konami {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
