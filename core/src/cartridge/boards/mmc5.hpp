#pragma once

#include "cartridge/connector.hpp"

/// The MMC5, Nintendo's largest mapper.
namespace trevane::cartridge::mmc5 {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
