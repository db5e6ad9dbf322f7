#pragma once

#include <filesystem>

#include "verdict.hpp"

namespace trevane::conformance {

/// Runs all the tests on the cartridge of 100thCoin/AccuracyCoin, as of its commit c82fc7a8.
Verdicts run_accuracy_coin(const std::filesystem::path& collection);

} // namespace trevane::conformance
