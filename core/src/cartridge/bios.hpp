#pragma once

#include "files.hpp"

namespace trevane::cartridge {

/// The 8 KiB BIOS of the Disk System's RAM adapter, which no disk image contains.
Result<Bytes> fds_bios();

/// A plain file, or the one entry of a ZIP archive whose name has one of the lower-case `endings`.
Result<Bytes> read_rom_file(const Path& path, const std::vector<std::string>& endings);

} // namespace trevane::cartridge
