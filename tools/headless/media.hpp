#pragma once

// The files that go into and come out of a run. Each function throws when its file fails it.

#include "frontend.hpp"

namespace trevane::headless {

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& path);
void write_bytes(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

void write_png(const std::filesystem::path& path, const Picture& picture);

/// `samples` are left and right in turn.
void write_wav(const std::filesystem::path& path, std::span<const std::int16_t> samples, unsigned rate);

} // namespace trevane::headless
