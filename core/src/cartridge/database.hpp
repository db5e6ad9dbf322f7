#pragma once

#include <initializer_list>
#include <map>
#include <string_view>
#include <unordered_map>

#include "cartridge/ines.hpp"
#include "files.hpp"

/// The NES 2.0 game database, which knows better than most headers what board a dump came from.
namespace trevane::cartridge::database {

struct Nes20Db {
    std::unordered_map<std::string, BoardInfo> by_rom;
    std::map<std::pair<std::string, std::string>, BoardInfo> by_parts; ///< By the digests of PRG and CHR.
};

/// The SHA-1 digest of `parts` one after another, in upper-case hexadecimal.
std::string sha1_hex(std::initializer_list<ByteSpan> parts);

Path nes20db_path();

/// Reads an XML file, or unpacks one from a 7z archive. A database that cannot be read is simply absent.
std::optional<Nes20Db> load_nes20db();

/// The outcome of the process's first `load_nes20db`.
const std::optional<Nes20Db>& shared_nes20db();

Nes20Db parse_nes20db(std::string_view text);

std::optional<BoardInfo> lookup_nes20db(const RomImage& image, const std::optional<Nes20Db>& database);

} // namespace trevane::cartridge::database
