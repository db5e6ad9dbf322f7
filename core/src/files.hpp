#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "types.hpp"

namespace trevane {

using Path = std::filesystem::path;

/// Everything up to the end of a file or pipe; more than `limit` bytes is a failure.
Result<Bytes> read_to_end(int descriptor, u64 limit);

/// The whole file, or "<path>: <reason>".
Result<Bytes> read_file(const Path& path, u64 limit);

/// The length of a regular file; nothing for anything else.
std::optional<u64> regular_file_size(const Path& path);

bool path_exists(const Path& path);

/// `extension` is in lower case and has no dot; the path's may be in any case.
bool has_extension(const Path& path, std::string_view extension);

std::optional<std::string> environment(const char* name);

/// Where reference files are looked for: `TREVANE_REFERENCE`, or the source tree's `external` folder.
Path reference_directory();

} // namespace trevane
