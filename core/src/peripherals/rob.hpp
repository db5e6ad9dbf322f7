#pragma once

#include <bitset>

#include "video.hpp"

namespace trevane::peripherals {

/// The eye of the robot R.O.B. It has no cable: a game commands it by flashing the screen, a bit to a frame.
class Rob {
public:
    explicit Rob(const video::Palette& palette);

    /// Looks at a finished picture, and names the command that it completes, if any.
    std::optional<std::string> see(std::span<const u16> picture);

private:
    bool flashes(std::span<const u16> picture) const;

    std::bitset<std::tuple_size_v<video::Palette>> bright;
    u32 history = 0; ///< The last 13 frames, the newest in bit 0.
};

} // namespace trevane::peripherals
