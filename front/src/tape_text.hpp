#pragma once

// A tape as its side file holds it: "[[0, 1], [1783, 0]]".

#include <string_view>

#include "peripherals/data_recorder.hpp"

namespace trevane_libretro::storage {

using trevane::peripherals::Tape;

std::string tape_json(const Tape& tape);

/// Only the outermost brackets matter; inside them, brackets, commas and white space all just separate numbers.
std::optional<Tape> parse_tape(std::string_view text);

} // namespace trevane_libretro::storage
