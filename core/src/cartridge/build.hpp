#pragma once

#include "cartridge/connector.hpp"

namespace trevane::cartridge {

/// The board for the image's mapper number, for a console whose processor cycle lasts `cycle` ticks.
Result<Built> build(const RomImage& image, Ticks cycle);

} // namespace trevane::cartridge
