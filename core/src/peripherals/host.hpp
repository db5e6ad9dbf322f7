#pragma once

/// What a front end does with the sockets: fill them once, and feed them before every frame.

#include "peripherals/host_input.hpp"
#include "peripherals/plug.hpp"

namespace trevane::host {

using peripherals::Plugged;
using peripherals::Ports;

/// `peripherals::plug` as a player would do it: a Famicom gets the paddle that fits it, and two more pads if its
/// expansion port is still free.
Plugged plug_for_host(Ports& ports, const Timing& timing, u8 kind, bool famicom,
                      const std::optional<video::Palette>& palette);

/// Hands a frame's input to the devices. `paddle_base` is a paddle's position with the pointer at the left edge.
void apply(Ports& ports, const Ppu& ppu, const Plugged& plugged, const HostInput& input, u8 paddle_base);

/// Shows the finished picture to the robot, if there is one, and names the command that it has understood.
std::optional<std::string> after_frame(const Ppu& ppu, Plugged& plugged);

} // namespace trevane::host
