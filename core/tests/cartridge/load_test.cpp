/*
 * Follows a cartridge from the bytes of its file to the description of its board: through the
 * header, an override that takes its place, or a database searched by digest. The disk BIOS is
 * looked for in a similar way, as a plain file or inside an archive. The tests make their files in
 * a scratch folder and point environment variables at them.
 */
#include <gtest/gtest.h>

#include "cartridge/bios.hpp"
#include "cartridge/database.hpp"
#include "cartridge/load.hpp"
#include "support/images.hpp"
#include "support/scratch.hpp"
#include "text.hpp"

namespace trevane::cartridge {
namespace {

using namespace test;

/// A file whose header goes on from byte 4 with `fields`.
Bytes file_with(const Bytes& fields, u64 body_size = 0) {
    Bytes file = {'N', 'E', 'S', 0x1A};
    for (const u8 field : fields) file.push_back(field);
    // Fills the header up with zeros. More than 12 fields would spill into the body.
    file.resize(16 + body_size);
    return file;
}

TEST(Ines, ReadsBothHeaderForms) {
    // In the NES 2.0 case, bytes 6, 7 and 8 give the digits 4, 2 and 1 of mapper 0x124, and RAM
    // sizes are 64 << n: 0x71 means 128 and 8192 bytes. Where text fills the last bytes, the 'D'
    // (0x44) in byte 7 must be ignored, or mapper 4 would become 68.
    const struct {
        const char* name;
        Bytes fields;
        BoardInfo info;
    } cases[] = {
        {"blank", {}, {.prg_ram = 8192, .chr_ram = 8192}},
        {"iNES",
         {1, 1, 0x4B, 0x11, 0, 1},
         {.mapper = 20, .mirroring = '4', .battery = true, .prg_nvram = 8192, .timing = 1, .console = 1}},
        {"text in the last bytes",
         {1, 1, 0x41, 'D', 'i', 's', 'k', 'D', 'u', 'd', 'e', '!'},
         {.mapper = 4, .mirroring = 'V', .prg_ram = 8192}},
        {"NES 2.0",
         {1, 1, 0x40, 0x28, 0x31, 0, 0x71, 0x9F, 0x07, 0, 0, 0xC9},
         {0x124, 3, 'H', false, 128, 8192, 2 * MiB, 32768, 3, 0, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ines::parse(file_with(c.fields, 24 * KiB)).value().info, c.info) << c.name;
}

TEST(Ines, CutsTheFileOrSaysWhyNot) {
    // The 0x0F in byte 9 selects the exponent form for PRG: 0x1A is 2^6 * (2 * 2 + 1) = 320. The
    // 100 bytes after CHR become misc.
    const RomImage image = ines::parse(file_with({0x1A, 1, 0x04, 0x08, 0, 0x0F}, 512 + 320 + 8192 + 100)).value();
    EXPECT_EQ((std::array{image.trainer.size(), image.prg.size(), image.chr.size(), image.misc.size()}),
              (std::array<u64, 4>{512, 320, 8192, 100}));

    EXPECT_EQ(failure(ines::parse(Bytes(16))), "not an iNES file (no NES<EOF> magic)");
    EXPECT_EQ(failure(ines::parse(file_with({1, 1}, 20000))),
              "file too short: header says 16384 PRG + 8192 CHR bytes, file has 20000");
    // In the same form 0xFC is 2^63, and two of them add up to 2^64.
    EXPECT_FALSE(ines::parse(file_with({0xFC, 0xFC, 0, 0x08, 0, 0xFF}, 100))) << "sizes whose sum wraps to 0";
}

TEST(Load, AnOverrideWinsAndEveryDifferenceIsKept) {
    const Bytes file = image_file(make_image({.mapper = 4000, .prg_ram = 0, .expansion = 1}));
    // The override replaces the header as a whole, so its default mapper 0 is used and the
    // unsupported 4000 does not stop the load. The quote as mirroring shows that messages escape
    // it.
    const Loaded loaded = load(file, 12, BoardInfo{.mirroring = '\'', .battery = true}, false).value();
    EXPECT_EQ(loaded.source, "override");
    EXPECT_EQ(loaded.differences, (std::vector<std::string>{
                                      "mapper: NES 2.0 header says 4000, using 0",
                                      R"(mirroring: NES 2.0 header says 'H', using '\'')",
                                      "battery: NES 2.0 header says false, using true",
                                      "expansion: NES 2.0 header says 1, using 0",
                                  }));
    EXPECT_EQ(failure(load(file, 12, {}, false)), "mapper 4000 is not implemented yet");
}

// The digest of "abc", from the standard.
const std::string ABC = "A9993E364706816ABA3E25717850C26C9CD0D89D";

// The first entry is commented out and the second is passed over, having no console. The third is
// the one to be found, with its out-of-range numbers read as 0. The fourth repeats the digest,
// which does not replace the third, but it is also filed under its parts.
const std::string XML = R"(
    <!-- <game><rom sha1=")" +
                        ABC + R"("/><pcb mapper="9"/><console type="0"/></game> -->
    <game><rom sha1=")" +
                        ABC + R"("/><pcb mapper="8"/></game>
    <game><rom size="3" sha1=")" +
                        ABC + R"("/><prgram size="4194304"/><prgnvram size="8192"/><chrram size="-1"/>
          <pcb mapper="4" submapper="+1" mirroring="V" battery="1"/><console type="256" region="1"/>
          <expansion type="8"/></game>
    <game><rom sha1=")" +
                        ABC + R"("/><prgrom sha1=")" + ABC + R"("/>
          <pcb mapper="7" mirroring="" battery="true"/><console type="0"/></game>)";

TEST(Database, FindsAGameByItsWholeRomOrByItsParts) {
    const std::optional db = database::parse_nes20db(XML);
    const auto lookup = [&](const char* prg, const char* chr, const char* misc) {
        RomImage image;
        image.prg = Memory(as_bytes(prg)), image.chr = Memory(as_bytes(chr)), image.misc = Memory(as_bytes(misc));
        return database::lookup_nes20db(image, db);
    };
    const BoardInfo first = {4, 1, 'V', true, 0, 8192, 0, 0, 1, 0, 8};
    // The digest may cover misc or leave it out, so junk there does no harm. In the third lookup
    // PRG matches the entry filed by parts, but CHR does not.
    EXPECT_EQ(lookup("a", "b", "c"), first);
    EXPECT_EQ(lookup("ab", "c", "junk"), first);
    EXPECT_EQ(lookup("abc", "d", ""), std::nullopt);
    EXPECT_EQ(db->by_parts.at({ABC, ""}), BoardInfo{.mapper = 7});
}

TEST(Database, AnyCharacterMayStandForTheMirroring) {
    // The first character counts, as a whole code point and not as a byte.
    for (const auto& [written, shown] : {std::pair{"\u20AC!", "'\u20AC'"}, {"\x1B", R"('\u{1b}')"}}) {
        const auto db = database::parse_nes20db(
            std::string(R"(<game><rom sha1=""/><console a=""/><pcb mirroring=")") + written + R"("/></game>)");
        EXPECT_EQ(differences({}, db.by_rom.at(""), "nes20db").at(0),
                  std::string("mirroring: nes20db says ") + shown + ", using 'H'");
    }
}

TEST(Database, IsReadAsXmlOrThroughTheFirstArchiverThatWorks) {
    const ScratchFolder folder;
    const Path xml = folder.write("db.XML", as_bytes(XML));
    const ScopedVariable where("TREVANE_NES20DB", xml);
    EXPECT_EQ(database::load_nes20db().value().by_rom.size(), 1);
    where.set(folder.write("latin1.xml", as_bytes(XML + "\xE9")));
    EXPECT_FALSE(database::load_nes20db());

    // The stand-in answers only to the right arguments, with the awkward name kept from being an option.
    const auto program = [&](const char* name, const std::string& script) {
        std::filesystem::permissions(folder.write(name, as_bytes("#!/bin/sh\n" + script)),
                                     std::filesystem::perms::owner_all);
    };
    // This one fails, so the next archiver has to be tried.
    program("7z", "exit 1");
    program("7zr", R"([ "$*" = 'x -so ./-$(a b).7z nes20db.xml' ] && /bin/cat "$3")");
    // The byte 0xE9 made the plain file above unacceptable, but text that comes out of an archive
    // is read in spite of it.
    folder.write("-$(a b).7z", as_bytes(XML + "\xE9"));
    // With PATH reduced to this folder no archiver of the machine can be found, which is also why
    // the script calls /bin/cat by its full path.
    const ScopedVariable programs("PATH", folder.path);
    where.set("-$(a b).7z");
    const Path before = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    const auto unpacked = database::load_nes20db();
    // The current folder belongs to the whole process, so it is put back before value() can throw.
    std::filesystem::current_path(before);
    EXPECT_EQ(unpacked.value().by_rom.size(), 1);
}

TEST(Bios, ComesFromAFileOrAnArchiveOrIsRefusedWithTheReason) {
    const ScratchFolder folder;
    const Bytes bios(8192, 0x42);
    const std::string zip = folder.path / "bios.ZIP";
    const ScopedVariable base("NO_INTRO_DIR", "/roms"), where("TREVANE_FDS_BIOS", "");
    EXPECT_EQ(failure(fds_bios()),
              "FDS BIOS not found at /roms/Nintendo - Family Computer Disk System (FDS)/[BIOS] "
              "Family Computer Disk System (Japan) (En) (Rev 1).zip: set TREVANE_FDS_BIOS");

    const std::string plain = folder.write("disksys.rom", Bytes(8193));
    where.set(plain);
    EXPECT_EQ(failure(fds_bios()), plain + ": an FDS BIOS is 8 KiB, this is 8193 bytes");
    where.set("/dev/zero");
    // The file never ends, so the limit must hold while reading.
    EXPECT_EQ(failure(fds_bios()), "/dev/zero: File too large");

    where.set(zip);
    folder.write_zip("bios.ZIP", {"a.bin", "b.rom"}, bios);
    EXPECT_EQ(failure(fds_bios()), zip + R"(: expected one of [".bin", ".rom"] inside, found 2)");
    folder.write_zip("bios.ZIP", {"bomb.rom"}, Bytes(17 * MiB));
    // Not read through fds_bios, which would turn down 17 MiB for not being 8 KiB. Here it is the
    // limit on unpacking that refuses.
    EXPECT_FALSE(read_rom_file(zip, {".rom"}));
    folder.write_zip("bios.ZIP", {"DISKSYS.ROM", "readme.txt"}, bios);
    EXPECT_EQ(fds_bios(), bios);

    Bytes damaged = read_file(zip, MiB).value();
    // A zip entry starts with a 30-byte header and its name, here 11 letters, so without an extra
    // field byte 48 lies in the packed data.
    damaged[48] ^= 1;
    folder.write("bios.ZIP", damaged);
    EXPECT_FALSE(fds_bios());
}

} // namespace
} // namespace trevane::cartridge
