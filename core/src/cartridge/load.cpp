/*
 * Loads a game file in one of two ways. A disk image gets a fixed board description with the BIOS
 * as its PRG ROM; any other file is parsed as iNES, and up to three descriptions of its board
 * compete. Either way the image must be complete, with its chosen `info`, before the board is made
 * from it. An error from the BIOS, the parser or the builder goes back to the caller.
 */
#include "cartridge/load.hpp"

#include "cartridge/bios.hpp"
#include "cartridge/build.hpp"
#include "cartridge/database.hpp"
#include "cartridge/fds/fds.hpp"
#include "text.hpp"

namespace trevane::cartridge {
namespace {

// `differences` prints fields of several types through this one name. bool and char32_t are
// integral too, but a plain function wins over a template on an equal match, so they reach their
// own overloads.
std::string shown(std::integral auto number) { return std::to_string(number); }
std::string shown(bool flag) { return flag ? "true" : "false"; }
std::string shown(char32_t character) { return character_literal(character); }

Result<Loaded> load_disk(ByteSpan file, Ticks cycle) {
    const Result<Bytes> bios = fds_bios();
    if (!bios) return fail(bios.error());

    Loaded loaded;
    loaded.image.prg = Memory(*bios);
    loaded.image.misc = Memory(file);
    loaded.image.info = {.mapper = 20, .mirroring = '1', .prg_ram = 32 * KiB, .chr_ram = 8 * KiB};
    loaded.board = make<fds::Fds>(loaded.image, cycle);
    loaded.source = "FDS image";
    return loaded;
}

Result<Loaded> load_cartridge(ByteSpan file, Ticks cycle, const std::optional<BoardInfo>& override_,
                              bool use_database) {
    Result<RomImage> image = ines::parse(file);
    if (!image) return fail(image.error());

    // In order of precedence. The header's entry always holds a value, so the loop below always
    // finds a winner.
    const std::array<std::pair<std::optional<BoardInfo>, std::string>, 3> descriptions = {{
        {override_, "override"},
        {use_database ? database::lookup_nes20db(*image, database::shared_nes20db()) : std::nullopt, "nes20db"},
        {image->info, image->nes2 ? "NES 2.0 header" : "iNES header"},
    }};
    Loaded loaded;
    loaded.image = *image;
    for (const auto& [info, label] : descriptions) {
        if (!info) continue;
        if (loaded.source.empty()) {
            loaded.image.info = *info;
            loaded.source = label;
        }
        // The winner is also compared with itself, which gives no messages. Later descriptions are
        // measured against the winner, not against each other.
        for (const std::string& message : differences(loaded.image.info, *info, label))
            loaded.differences.push_back(message);
    }

    Result<Built> board = build(loaded.image, cycle);
    if (!board) return fail(board.error());
    loaded.board = std::move(*board);
    return loaded;
}

} // namespace

Result<Loaded> load(ByteSpan file, Ticks cycle, const std::optional<BoardInfo>& override_, bool use_database) {
    // A disk ignores both `override_` and `use_database`.
    if (fds_disk::is_disk_image(file)) return load_disk(file, cycle);
    return load_cartridge(file, cycle, override_, use_database);
}

std::vector<std::string> differences(const BoardInfo& chosen, const BoardInfo& other, const std::string& label) {
    std::vector<std::string> messages;
    const auto compare = [&](const std::string& name, auto BoardInfo::* field) {
        // With mapper 4 chosen and the database saying 1, the message is "mapper: nes20db says 1,
        // using 4".
        if (other.*field == chosen.*field) return;
        messages.push_back(name + ": " + label + " says " + shown(other.*field) + ", using " +
                           shown(chosen.*field));
    };
    compare("mapper", &BoardInfo::mapper);
    compare("submapper", &BoardInfo::submapper);
    compare("mirroring", &BoardInfo::mirroring);
    compare("battery", &BoardInfo::battery);
    compare("prg_ram", &BoardInfo::prg_ram);
    compare("prg_nvram", &BoardInfo::prg_nvram);
    compare("chr_ram", &BoardInfo::chr_ram);
    compare("chr_nvram", &BoardInfo::chr_nvram);
    compare("timing", &BoardInfo::timing);
    compare("console", &BoardInfo::console);
    if (other.expansion != 0) compare("expansion", &BoardInfo::expansion); // 0 is "not stated".
    return messages;
}

} // namespace trevane::cartridge
