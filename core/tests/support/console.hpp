#pragma once

#include "support/images.hpp"
#include "system.hpp"

namespace trevane::test {

std::array<Machine, 4> every_model();

/// A game that never rests: it reads and writes the registers of both chips at random, DMA and ports included, and
/// counts in its battery RAM.
Bytes busy_game();

std::unique_ptr<System> busy_console(const Machine& machine);

} // namespace trevane::test
