#pragma once

#include "cartridge/connector.hpp"

/// Waixing's variations on the MMC3 and the VRC4, most with CHR RAM beside the ROM for Chinese text.
namespace trevane::cartridge::waixing {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
