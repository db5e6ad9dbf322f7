/*
 * Loads ROM files, plain or zipped, and turns each failure into a message. `fds_bios` chooses the
 * path and checks the size of what `read_rom_file` returns. For a ZIP, `read_archive` walks the
 * directory for the single entry with a wanted ending, and `read_entry` unpacks it.
 */
#include "cartridge/bios.hpp"

#include <algorithm>
#include <array>
#include <memory>
#include <minizip/unzip.h>

#include "text.hpp"

namespace trevane::cartridge {
namespace {

constexpr u64 BIOS_SIZE = 8 * KiB;
// Bounds both the file on disk and an unpacked entry, and keeps the entry's length within the
// `int` that minizip returns.
constexpr u64 MAX_FILE_SIZE = 16 * MiB;

/// The lower-case name of the entry that the archive is at.
std::optional<std::string> entry_name(unzFile archive) {
    // Asked twice: first for the length of the name, then for the name itself, into a string of
    // just that size.
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return std::nullopt;
    std::string name(info.size_filename, '\0');
    unzGetCurrentFileInfo64(archive, nullptr, name.data(), name.size(), nullptr, 0, nullptr, 0);
    return ascii_lower(name);
}

// The directory walk has moved on by now, so the saved position leads back to the entry. An early
// return may leave the entry open; `unzClose` in `read_archive` closes it too.
Result<Bytes> read_entry(unzFile archive, const unz64_file_pos& position) {
    unz_file_info64 info;
    if (unzGoToFilePos64(archive, &position) != UNZ_OK ||
        unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(archive) != UNZ_OK)
        return fail("the archive's entry cannot be opened");
    // This size is the archive's own claim, so it is checked before it decides an allocation.
    if (info.uncompressed_size > MAX_FILE_SIZE) return fail("the archive's entry is too large");

    // Closing is what compares the checksum.
    Bytes bytes(info.uncompressed_size);
    // Errors come back as negative numbers and fail the comparison like a short read. Minizip
    // compares the checksum only once the entry has been read to its end, so this test goes first.
    const bool whole =
        bytes.empty() || unzReadCurrentFile(archive, bytes.data(), bytes.size()) == int(bytes.size());
    if (!whole || unzCloseCurrentFile(archive) != UNZ_OK) return fail("the archive's entry is damaged");
    return bytes;
}

std::string listed(const std::vector<std::string>& texts) {
    std::string list;
    for (const std::string& text : texts) list += (list.empty() ? "\"" : ", \"") + text + '"';
    return "[" + list + "]";
}

Result<Bytes> read_archive(const Path& path, const std::vector<std::string>& endings) {
    const std::unique_ptr<void, decltype(&unzClose)> archive(unzOpen64(path.c_str()), unzClose);
    if (!archive) return fail(path.string() + ": not a readable ZIP archive");

    std::vector<unz64_file_pos> found;
    // Only the end of the list stops the loop; another status than `UNZ_OK` leaves `name` empty
    // and fails below.
    for (int status = unzGoToFirstFile(archive.get()); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(archive.get())) {
        const std::optional<std::string> name = status == UNZ_OK ? entry_name(archive.get()) : std::nullopt;
        if (!name) return fail(path.string() + ": the archive's directory is damaged");
        if (std::ranges::any_of(endings, [&](const std::string& ending) { return name->ends_with(ending); }))
            unzGetFilePos64(archive.get(), &found.emplace_back());
    }
    // Two matches fail as none does, rather than leave the choice to the archive's order.
    if (found.size() != 1)
        return fail(path.string() + ": expected one of " + listed(endings) + " inside, found " +
                    std::to_string(found.size()));
    return read_entry(archive.get(), found[0]);
}

// An empty TREVANE_FDS_BIOS counts as unset.
Path bios_path() {
    if (const auto path = environment("TREVANE_FDS_BIOS"); path && !path->empty()) return *path;
    return Path(environment("NO_INTRO_DIR").value_or("No-Intro")) / "Nintendo - Family Computer Disk System (FDS)" /
           "[BIOS] Family Computer Disk System (Japan) (En) (Rev 1).zip";
}

} // namespace

Result<Bytes> read_rom_file(const Path& path, const std::vector<std::string>& endings) {
    // An archive is read whole as well: that bounds its size, and tells the system's reason when it is unreadable.
    Result<Bytes> file = read_file(path, MAX_FILE_SIZE);
    // The extension alone decides: a ZIP under another name comes back still packed, and `endings`
    // plays no part for a plain file.
    if (!file || !has_extension(path, "zip")) return file;
    if (file->empty()) return fail(path.string() + ": not a readable ZIP archive"); // A pipe would hang minizip.
    return read_archive(path, endings);
}

Result<Bytes> fds_bios() {
    const Path path = bios_path();
    if (!path_exists(path)) return fail("FDS BIOS not found at " + path.string() + ": set TREVANE_FDS_BIOS");
    Result<Bytes> bios = read_rom_file(path, {".bin", ".rom"});
    // Measured after unpacking, so a zipped BIOS is held to the same 8 KiB. An earlier failure
    // passes through with its own message.
    if (bios && bios->size() != BIOS_SIZE)
        return fail(path.string() + ": an FDS BIOS is 8 KiB, this is " + std::to_string(bios->size()) + " bytes");
    return bios;
}

} // namespace trevane::cartridge
