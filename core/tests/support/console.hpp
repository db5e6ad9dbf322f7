#pragma once

#include "peripherals/host.hpp"
#include "support/storm.hpp"
#include "system.hpp"

namespace trevane::test {

std::array<Machine, 4> every_model();

/// A game that never rests: it reads and writes the registers of both chips at random, DMA and ports included, and
/// counts in its battery RAM.
Bytes busy_game();

std::unique_ptr<System> busy_console(const Machine& machine);

/// A console around an image, a disk's included, with the devices of the image's expansion number and a player.
struct PlayedConsole {
    PlayedConsole(const cartridge::RomImage& image, const Machine& machine);

    /// New input, perhaps the reset button, and then so many processor steps or a whole frame.
    void play_steps(u64 seed, int steps);
    void play_frame(u64 seed);

    std::unique_ptr<System> system;
    host::Plugged plugged;
};

} // namespace trevane::test
