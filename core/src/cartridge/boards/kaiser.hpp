#pragma once

#include "cartridge/connector.hpp"

/// The boards of Kaiser, NTDEC and Whirlwind, most of them made to run one Disk System game from ROM.
namespace trevane::cartridge::kaiser {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

}
