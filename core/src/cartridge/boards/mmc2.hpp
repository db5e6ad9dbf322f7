#pragma once

#include "cartridge/connector.hpp"

/// The MMC2 and MMC4, which switch CHR banks when the picture unit fetches certain tiles.
namespace trevane::cartridge::mmc2 {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
