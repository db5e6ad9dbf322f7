#include "video.hpp"

namespace trevane::video {

Result<Palette> load_palette(const Path& path, bool swap) {
    const Result<Bytes> file = read_file(path, MiB);
    if (!file) return fail(file.error());
    if (file->size() != 64 * sizeof(Rgb) && file->size() != 512 * sizeof(Rgb))
        return fail(path.string() + ": " + std::to_string(file->size()) +
                    " bytes, not a 64- or 512-colour .pal file");

    Palette palette;
    for (unsigned i = 0; i < palette.size(); ++i) {
        const unsigned source = swap ? swap_bits(i, 6, 7) : i;
        const std::size_t at = source * sizeof(Rgb) % file->size();
        palette[i] = {(*file)[at], (*file)[at + 1], (*file)[at + 2]};
    }
    return palette;
}

Path images() { return reference_directory() / "reference/nesdev-wiki/images"; }

Path palette_for(const Timing& timing) { return images() / timing.palette_file; }

} // namespace trevane::video
