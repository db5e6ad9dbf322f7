/*
 * Wraps file reading, path queries and environment lookups so that system errors come back as
 * values. `read_file` adds opening, closing and the path in messages to `read_to_end`, which
 * leaves its descriptor open.
 */
#include "files.hpp"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "text.hpp"

namespace trevane {

Result<Bytes> read_to_end(int descriptor, u64 limit) {
    Bytes bytes;
    std::array<u8, 16 * KiB> block;
    for (;;) {
        const ssize_t count = read(descriptor, block.data(), block.size());
        if (count == 0) return bytes;
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return fail(std::strerror(errno));
        // Tested before the append, so `bytes` never grows past `limit`; exactly `limit` bytes
        // still pass.
        if (bytes.size() + count > limit) return fail(std::strerror(EFBIG));
        bytes.insert(bytes.end(), block.begin(), block.begin() + count);
    }
}

Result<Bytes> read_file(const Path& path, u64 limit) {
    // Without O_NONBLOCK, a named pipe in the file's place would hang the front end.
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return fail(path.string() + ": " + std::strerror(errno));
    Result<Bytes> bytes = read_to_end(descriptor, limit);
    // Closed before the result is examined, so a failed read releases the descriptor too.
    close(descriptor);
    if (!bytes) return fail(path.string() + ": " + bytes.error());
    return bytes;
}

std::optional<u64> regular_file_size(const Path& path) {
    std::error_code error;
    const u64 size = std::filesystem::file_size(path, error);
    if (error) return std::nullopt;
    return size;
}

bool path_exists(const Path& path) {
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

bool has_extension(const Path& path, std::string_view extension) {
    // Only the last dot counts: "a.b.NES" matches "nes", but a file named just ".nes" has no
    // extension.
    return ascii_lower(path.extension().string()) == "." + std::string(extension);
}

std::optional<std::string> environment(const char* name) {
    // A variable that is set but empty gives an empty string, so `reference_directory` then
    // returns an empty path.
    if (const char* value = std::getenv(name)) return value;
    return std::nullopt;
}

Path reference_directory() { return environment("TREVANE_REFERENCE").value_or(TREVANE_EXTERNAL_DIR); }

} // namespace trevane
