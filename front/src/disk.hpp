#pragma once

// Disk control. To the front end, each side of a disk is one image.

#include "abi.hpp"
#include "locked.hpp"

namespace trevane_libretro::disk {

/// The side that goes in next while the drive is empty. `CORE` is never taken while this is held.
inline constinit Locked<unsigned> CHOSEN;

extern const abi::ExtendedDiskControl CONTROL;

} // namespace trevane_libretro::disk
