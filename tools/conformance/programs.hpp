#pragma once

// The self-checking programs of the collection christopherpow/nes-test-roms.

#include <filesystem>
#include <string_view>
#include <variant>

#include "console.hpp"
#include "verdict.hpp"

namespace trevane::conformance {

/// Reports through cartridge RAM: a status at $6000, a signature after it, and text from $6004.
struct Status {};

/// Leaves a code in console RAM, 1 for a pass. Nothing tells when it is final, so the program runs its full time.
struct ResultCode {
    u16 address;
};

/// Prints its result in ASCII tiles. Any one of the texts is a pass.
struct Screen {
    std::vector<std::string_view> passes;
    bool needs_start = false;
};

struct Program {
    std::string_view path;
    unsigned frames; ///< The time that it is allowed.
    std::variant<Status, ResultCode, Screen> report;
    Hardware hardware = Hardware::AsInHeader;
};

std::span<const Program> programs();

Verdict run_program(const Program& program, const std::filesystem::path& collection);

} // namespace trevane::conformance
