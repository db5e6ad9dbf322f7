#pragma once

#include "peripherals/device.hpp"
#include "peripherals/rob.hpp"

namespace trevane::peripherals {

/// What was attached for a game, and so where the host's input goes. It is no part of a save state.
struct Plugged {
    enum Arrangement {
        Pads,
        FourScore,
        Port,
        BothPorts,
        Expansion,
        FamicomZapper,
        VausNes,
        VausFamicom,
        TwoVaus,
        RecorderOnly, ///< The Family BASIC keyboard, there only for its cassette sockets.
        KeyboardMouse,
        Rob,
    };

    Arrangement arrangement = Pads;
    unsigned port = 0; ///< Of `Port`, `VausNes` and the mouse of `KeyboardMouse`.
    std::optional<peripherals::Rob> rob = std::nullopt;
};

/// Attaches the devices of a NES 2.0 expansion-device number, and leaves the other sockets as they are.
/// Guns and the robot see the colours of `palette`; without one, those of the region's reference palette.
Plugged plug(Ports& ports, const Timing& timing, u8 kind, bool famicom,
             const std::optional<video::Palette>& palette);

/// The palette of last resort: the console's four levels of brightness, without hue.
video::Palette grey_palette();

} // namespace trevane::peripherals
