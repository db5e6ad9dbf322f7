/*
 * Turns a palette file into the 512-entry table that the picture unit's output indexes, and builds
 * the path of the region's own palette file.
 */
#include "video.hpp"

namespace trevane::video {

Result<Palette> load_palette(const Path& path, bool swap) {
    constexpr u64 LARGEST = 512 * sizeof(Rgb);
    const auto refused = [&](u64 size) {
        return fail(path.string() + ": " + std::to_string(size) + " bytes, not a 64- or 512-colour .pal file");
    };
    // Too large a file is refused by its size, unread.
    if (const std::optional<u64> size = regular_file_size(path); size && *size > LARGEST) return refused(*size);

    const Result<Bytes> file = read_file(path, LARGEST);
    if (!file) return fail(file.error());
    if (file->size() != 64 * sizeof(Rgb) && file->size() != LARGEST) return refused(file->size());

    Palette palette;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const unsigned source = swap ? swap_bits(i, 6, 7) : i;
        // A 64-colour file is 192 bytes, so the remainder repeats it for each of the eight
        // emphasis settings: entry 65 starts at 195 % 192 = 3, colour 1 again.
        const std::size_t at = source * sizeof(Rgb) % file->size();
        palette[i] = {(*file)[at], (*file)[at + 1], (*file)[at + 2]};
    }
    return palette;
}

Path images() { return reference_directory() / "reference/nesdev-wiki/images"; }

Path palette_for(const Timing& timing) { return images() / timing.palette_file; }

} // namespace trevane::video
