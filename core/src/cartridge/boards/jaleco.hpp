#pragma once

#include "cartridge/connector.hpp"

/// Jaleco's SS88006 and latch boards. The speech chips that some of them carry are not emulated.
namespace trevane::cartridge::jaleco {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
