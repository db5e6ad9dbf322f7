/*
 * Finds the board description of a dump by its SHA-1 digests in an XML game database. The text
 * comes straight from a file or from an external archiver's output; it is stripped of comments,
 * split into games, and each game is filed under the digest of its whole ROM, under those of its
 * PRG and CHR, or both. The parser is a small scanner over string views, so the stripped text must
 * outlive every element taken from it. Lookup hashes the image in the same ways and tries the most
 * specific key first.
 */
#include "cartridge/database.hpp"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <fcntl.h>
#include <sha1.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "text.hpp"

namespace trevane::cartridge::database {
namespace {

using Text = std::string_view;
using Attributes = std::map<Text, Text>;

/// The real database is about 5 MiB.
constexpr u64 MAX_SIZE = 64 * MiB;

/// What lies before the first `mark`; `text` goes on after it. Without a `mark`, `text` stays as it is.
std::optional<Text> cut(Text& text, Text mark) {
    const std::size_t at = text.find(mark);
    if (at == Text::npos) return std::nullopt;
    const Text before = text.substr(0, at);
    text.remove_prefix(at + mark.size());
    return before;
}

// Blank text comes out empty: the first search finds nothing and is clamped to the length, and the
// second yields `npos`, which wraps to 0 when 1 is added.
Text trimmed(Text text) {
    constexpr Text SPACE = " \t\n\v\f\r";
    text.remove_prefix(std::min(text.find_first_not_of(SPACE), text.size()));
    return text.substr(0, text.find_last_not_of(SPACE) + 1);
}

std::string without_comments(Text text) {
    std::string kept;
    for (;;) {
        const std::size_t start = text.find("<!--");
        kept += text.substr(0, start);
        if (start == Text::npos) return kept;
        // The search for the end must begin at this comment, or a stray `-->` before it would
        // match. A comment that is never closed swallows the rest of the text.
        text.remove_prefix(start);
        if (!cut(text, "-->")) return kept;
    }
}

// Reads the first element of that name; `game` is a copy of the view, so the caller's position
// does not move. The space after the name keeps a longer name with the same beginning from
// matching, and it also means that a tag without attributes counts as absent. The views in the
// result point into the game's text.
std::optional<Attributes> element(Text game, const std::string& name) {
    if (!cut(game, "<" + name + " ")) return std::nullopt;
    std::optional<Text> text = cut(game, ">");
    if (!text) return std::nullopt;

    Attributes attributes;
    // With `size="16" sha1="AB"`, the first round takes `size` and `16`, and the second takes `
    // sha1`, whose leading space is why keys are trimmed. A value without its closing quote
    // discards the whole element.
    while (const std::optional<Text> key = cut(*text, "=\"")) {
        const std::optional<Text> value = cut(*text, "\"");
        if (!value) return std::nullopt;
        attributes[trimmed(*key)] = *value;
    }
    return attributes;
}

Text attribute(const std::optional<Attributes>& attributes, Text name) {
    return attributes && attributes->contains(name) ? attributes->at(name) : "";
}

/// Anything but a decimal number that fits reads as 0.
template <class T = u8>
T number(const std::optional<Attributes>& attributes, Text name) {
    // `from_chars` accepts no plus sign, hence its removal. "+12" gives 12; "12x" stops short of
    // the end and gives 0; "300" read as a `u8` is out of range, which leaves `value` at 0.
    Text digits = attribute(attributes, name);
    if (digits.starts_with('+')) digits.remove_prefix(1);
    T value = 0;
    const char* end = std::to_address(digits.end());
    return std::from_chars(std::to_address(digits.begin()), end, value).ptr == end ? value : 0;
}

/// No header can state more RAM than 2 MiB, and a damaged database must not make us allocate it.
u64 size(Text game, const std::string& name) {
    const u64 bytes = number<u64>(element(game, name), "size");
    return bytes <= 2 * MiB ? bytes : 0;
}

// A game without both a `pcb` and a `console` element is skipped. Other missing attributes fall
// back to 0, or to 'H' for the mirroring.
void add_game(Nes20Db& database, Text game) {
    const auto pcb = element(game, "pcb"), console = element(game, "console");
    if (!pcb || !console) return;
    const BoardInfo info = {
        .mapper = number<u16>(pcb, "mapper"),
        .submapper = number(pcb, "submapper"),
        .mirroring = first_character(attribute(pcb, "mirroring")).value_or('H'),
        .battery = attribute(pcb, "battery") == "1",
        .prg_ram = size(game, "prgram"),
        .prg_nvram = size(game, "prgnvram"),
        .chr_ram = size(game, "chrram"),
        .chr_nvram = size(game, "chrnvram"),
        .timing = number(console, "region"),
        .console = number(console, "type"),
        .expansion = number(element(game, "expansion"), "type"),
    };

    const auto sha1 = [](const auto& attributes) { return std::string(attribute(attributes, "sha1")); };
    // `try_emplace` keeps the first game filed under a digest; later duplicates are ignored. The
    // digests are copied into strings, since the views die with the parsed text.
    if (const auto rom = element(game, "rom")) database.by_rom.try_emplace(sha1(rom), info);
    if (const auto prg = element(game, "prgrom"))
        database.by_parts.try_emplace({sha1(prg), sha1(element(game, "chrrom"))}, info);
}

/// Starts `arguments` with no shell in between, and answers what it printed if it ends well.
std::optional<Bytes> output_of(std::vector<const char*> arguments) {
    std::array<int, 2> pipe_ends;
    // Close-on-exec keeps both pipe ends out of the child, apart from the copy that becomes its
    // standard output.
    if (pipe2(pipe_ends.data(), O_CLOEXEC) != 0) return std::nullopt;
    const auto [ours, theirs] = pipe_ends;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, theirs, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int error =
        posix_spawnp(&child, arguments[0], &actions, nullptr, const_cast<char**>(arguments.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the writing end must go before reading starts, or the read would never see the
    // end of the output. If the spawn failed, no writer is left and the read ends at once.
    close(theirs);

    Result<Bytes> output = read_to_end(ours, MAX_SIZE);
    close(ours);
    // This has to come before `kill`: without a child, `child` may still be 0, and signalling
    // process 0 would hit our own process group.
    if (error != 0) return std::nullopt;
    if (!output) kill(child, SIGKILL);
    int status = -1;
    // Reaps the child, trying again when a signal interrupts the wait. If the wait fails
    // otherwise, `status` stays at -1 and counts as a failure.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!output || status != 0) return std::nullopt;
    return std::move(*output);
}

std::optional<Nes20Db> unpack_nes20db(const Path& archive) {
    // To the archiver, a leading '-' would start an option, and a leading '@' name a list of files.
    const bool ambiguous = archive.native().starts_with('-') || archive.native().starts_with('@');
    // Turns `-db.7z` into `./-db.7z`, which names the same file.
    const Path path = ambiguous ? "." / archive : archive;
    // An archiver that is not installed or that ends badly just passes the turn to the next.
    for (const char* archiver : {"7z", "7za", "7zr"})
        if (const auto xml = output_of({archiver, "x", "-so", path.c_str(), "nes20db.xml"}))
            return parse_nes20db(lossy_utf8(as_text(*xml)));
    return std::nullopt;
}

} // namespace

// Feeding the parts in turn gives the digest of their concatenation without building it. Database
// digests are compared as they stand, so the upper case matters.
std::string sha1_hex(std::initializer_list<ByteSpan> parts) {
    SHA1_CTX context;
    SHA1Init(&context);
    for (const ByteSpan part : parts)
        if (!part.empty()) SHA1Update(&context, part.data(), part.size());
    std::array<u8, SHA1_DIGEST_LENGTH> digest;
    SHA1Final(digest.data(), &context);

    constexpr Text DIGITS = "0123456789ABCDEF";
    std::string text;
    for (const u8 byte : digest) text += {DIGITS[byte >> 4], DIGITS[byte & 0x0F]};
    return text;
}

Path nes20db_path() {
    if (const auto path = environment("TREVANE_NES20DB")) return *path;
    return reference_directory() / "reference/docs/nes20db-2026-09-26.7z";
}

std::optional<Nes20Db> load_nes20db() {
    const Path path = nes20db_path();
    if (!path_exists(path)) return std::nullopt;
    if (!has_extension(path, "xml")) return unpack_nes20db(path);
    const Result<Bytes> xml = read_file(path, MAX_SIZE);
    if (!xml || !valid_utf8(as_text(*xml))) return std::nullopt;
    return parse_nes20db(as_text(*xml));
}

// The static is initialised once, even with several threads calling. A failed load is kept as
// well, so a database that appears later is not noticed.
const std::optional<Nes20Db>& shared_nes20db() {
    static const std::optional<Nes20Db> DB = load_nes20db();
    return DB;
}

Nes20Db parse_nes20db(std::string_view text) {
    Nes20Db database;
    const std::string xml = without_comments(text);
    // Comments are gone by now, so a game that is commented out is not filed. A last game without
    // its closing tag is dropped.
    for (Text rest = xml; cut(rest, "<game>");) {
        const std::optional<Text> game = cut(rest, "</game>");
        if (!game) break;
        add_game(database, *game);
    }
    return database;
}

std::optional<BoardInfo> lookup_nes20db(const RomImage& image, const std::optional<Nes20Db>& database) {
    if (!database) return std::nullopt;
    const auto find = [](const auto& map, const auto& key) -> std::optional<BoardInfo> {
        const auto entry = map.find(key);
        return entry != map.end() ? std::optional(entry->second) : std::nullopt;
    };

    const ByteSpan prg = image.prg.view(), chr = image.chr.view();
    // The whole image is tried first, then the image without its miscellaneous ROM, and at last
    // PRG and CHR as a pair of separate digests.
    auto info = find(database->by_rom, sha1_hex({prg, chr, image.misc.view()}));
    if (!info && !image.misc.empty()) info = find(database->by_rom, sha1_hex({prg, chr}));
    if (!info) info = find(database->by_parts, std::pair(sha1_hex({prg}), chr.empty() ? "" : sha1_hex({chr})));
    return info;
}

} // namespace trevane::cartridge::database
