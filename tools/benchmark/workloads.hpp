#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace trevane::benchmark {

using Bytes = std::vector<std::uint8_t>;

struct Workload {
    Bytes game;
    Bytes bios = {}; ///< For a disk game.
};

/// The demo, as it is ("demo", "pal") or moved onto another board, whose sound then plays along with its own:
/// "mmc5", "vrc7", "namco163", "disk", and "large", an MMC3 with 2 MiB of ROM.
std::optional<Workload> workload(const std::string& name);

} // namespace trevane::benchmark
