// The readers of the files beside a game. The first byte of an input says which of them gets the rest.

#include "cartridge/bios.hpp"
#include "cartridge/build.hpp"
#include "cartridge/database.hpp"
#include "cartridge/load.hpp"
#include "fuzz.hpp"
#include "support/scratch.hpp"
#include "tape_text.hpp"
#include "text.hpp"

namespace trevane::fuzz {
namespace {

using namespace trevane_libretro::storage;

// `KINDS` is the number of kinds and must stay last. `try_input` takes the first byte modulo it,
// so a byte of 6 means ARCHIVE.
enum Kind : u8 { DATABASE, TAPE, ARCHIVE, PALETTE, KINDS };

// Two of the readers take a path and not bytes, so their input has to be written to a file first.
const test::ScratchFolder FOLDER;

Bytes seed(Kind kind, ByteSpan file) {
    Bytes input(file.begin(), file.end());
    input.insert(input.begin(), kind);
    return input;
}

void try_database(std::string_view text) {
    const std::string xml = lossy_utf8(text);
    // Mending must always give valid text, and must leave the text unchanged exactly when it was
    // valid before.
    demand(valid_utf8(xml) && (xml == text) == valid_utf8(text), "a text is mended wrongly");
    for (const auto& [digest, info] : cartridge::database::parse_nes20db(xml).by_rom) {
        cartridge::RomImage image = CartChoice{}.image();
        // The result is dropped; the call is here to see that it copes with whatever was parsed.
        cartridge::differences(image.info, info, "nes20db");
        image.info = info;
        // An entry may describe a cartridge that has no board. That is no failure, and the entry
        // is passed over.
        if (Result<cartridge::Built> board = cartridge::build(image, test::Rig::CYCLE)) {
            test::Rig rig(std::move(*board));
            storm(rig, text.size(), 50);
        }
    }
}

void try_tape(std::string_view text) {
    const std::optional<Tape> tape = parse_tape(text);
    // The tapes are compared and not the texts, since one tape can be written in several ways.
    // Text that doesn't parse is a valid outcome.
    if (tape) demand(parse_tape(tape_json(*tape)) == tape, "a tape does not come back as it was");
}

} // namespace

// The seeds aim at edges: a character outside ASCII in the database, and in the tape a Unicode
// space, a plus sign and the least 64-bit number. The palettes have 64 and 512 entries of three
// bytes.
std::vector<Bytes> seeds() {
    const Path archive = FOLDER.write_zip("bios.zip", {"readme.txt", "DISKSYS.ROM"}, Bytes(8 * KiB, 0x42));
    return {
        seed(DATABASE, as_bytes(R"(<nes20db><!-- é --><game><prgrom sha1="A"/><chrrom sha1="B"/><rom sha1="C"/>
            <prgram size="8192"/><prgnvram size="256"/><chrram size="8192"/><chrnvram size="1"/><expansion type="8"/>
            <pcb mapper="4" submapper="1" mirroring="V" battery="1"/><console type="0" region="1"/></game></nes20db>)")),
        seed(TAPE, as_bytes("\u2003[[0, 1], [+1783, 0], [-9223372036854775808, 255]]\n")),
        seed(ARCHIVE, read_file(archive, MiB).value()),
        seed(PALETTE, Bytes(64 * 3)),
        seed(PALETTE, Bytes(512 * 3)),
    };
}

void try_input(ByteSpan input) {
    switch (take(input) % KINDS) {
    case DATABASE: return try_database(as_text(input));
    case TAPE: return try_tape(as_text(input));
    case ARCHIVE: return void(cartridge::read_rom_file(FOLDER.write("bios.zip", input), {".bin", ".rom"}));
    case PALETTE: return void(video::load_palette(FOLDER.write("colours.pal", input), true));
    }
}

} // namespace trevane::fuzz
