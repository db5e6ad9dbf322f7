#pragma once

#include "cartridge/connector.hpp"

/// Latches behind a copy-protection chip, from TXC and others.
namespace trevane::cartridge::txc {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
