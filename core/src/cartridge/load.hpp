#pragma once

#include "cartridge/connector.hpp"

namespace trevane::cartridge {

struct Loaded {
    RomImage image;                       ///< With the board description that was chosen.
    std::vector<std::string> differences; ///< Where the descriptions that lost disagree with it.
    Built board;
    std::string source; ///< Where it came from.
};

/// Turns a game file into a cartridge. The caller's description of the board goes before the database's, and that
/// before the header's.
Result<Loaded> load(ByteSpan file, Ticks cycle, const std::optional<BoardInfo>& override_, bool use_database);

std::vector<std::string> differences(const BoardInfo& chosen, const BoardInfo& other, const std::string& label);

} // namespace trevane::cartridge
