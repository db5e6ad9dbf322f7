#pragma once

#include <array>

#include "files.hpp"
#include "machine.hpp"

namespace trevane::video {

using Rgb = std::array<u8, 3>;

/// Indexed by what the picture unit draws: six bits of colour under three of emphasis.
using Palette = std::array<Rgb, 512>;

/// Reads a `.pal` file of 64 or 512 colours. `swap` exchanges the red and green emphasis bits.
Result<Palette> load_palette(const Path& path, bool swap);

/// The folder of reference images, and the region's palette file in it.
Path images();
Path palette_for(const Timing& timing);

} // namespace trevane::video
