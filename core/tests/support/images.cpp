/*
 * Generates cartridge images whose ROM contents tell which KiB is mapped, and writes them as NES
 * 2.0 files. program_file builds on both: it takes a stamped image, lays code and vectors over the
 * end of PRG, and then serialises it.
 */
#include "support/images.hpp"

namespace trevane::test {
namespace {

using cartridge::Memory;

Memory stamped_rom(u64 size) {
    Bytes rom(size, 0xFF);
    // KiB 300 gets 0x2C, 0x01 at its stamp. An empty ROM gets none.
    for (u64 at = STAMP; at + 1 < size; at += KiB) {
        rom[at] = at / KiB;
        rom[at + 1] = at / KiB >> 8;
    }
    return Memory(std::move(rom));
}

// The header states a RAM size as 64 << shift, so 8 KiB gives 7. Sizes other than 0 must be powers
// of two from 128 bytes up, since 0 stands for no RAM.
u8 ram_shift(u64 size) { return size == 0 ? 0 : std::countr_zero(size / 64); }

} // namespace

cartridge::RomImage make_image(const Cart& cart) {
    cartridge::RomImage image;
    image.prg = stamped_rom(cart.prg);
    image.chr = stamped_rom(cart.chr);
    image.misc = Memory(cart.misc);
    image.nes2 = true;
    image.info = {
        .mapper = cart.mapper,
        .submapper = cart.submapper,
        .mirroring = static_cast<char32_t>(cart.mirroring),
        .battery = cart.battery || cart.prg_nvram != 0,
        .prg_ram = cart.prg_ram,
        .prg_nvram = cart.prg_nvram,
        .chr_ram = cart.chr_ram,
        .chr_nvram = cart.chr_nvram,
        .timing = cart.timing,
        .expansion = cart.expansion,
    };
    return image;
}

Bytes image_file(const cartridge::RomImage& image) {
    const cartridge::BoardInfo& info = image.info;
    const u64 prg_units = image.prg.size() / (16 * KiB);
    const u64 chr_units = image.chr.size() / (8 * KiB);

    Bytes header = {'N', 'E', 'S', 0x1A};
    header.resize(16);
    header[4] = prg_units;
    header[5] = chr_units;
    // The byte keeps just the low four bits of the mapper: 0x123 is spread as 0x3 here, 0x2 in
    // byte 7 and 0x1 in byte 8.
    header[6] = info.mapper << 4 | (info.mirroring == '4') << 3 | info.battery << 1 | (info.mirroring == 'V');
    header[7] = (info.mapper & 0xF0) | 0x08 | info.console;
    header[8] = info.submapper << 4 | info.mapper >> 8;
    header[9] = (chr_units >> 8) << 4 | prg_units >> 8;
    header[10] = ram_shift(info.prg_nvram) << 4 | ram_shift(info.prg_ram);
    header[11] = ram_shift(info.chr_nvram) << 4 | ram_shift(info.chr_ram);
    header[12] = info.timing;
    header[15] = info.expansion;
    return Memory(header).followed_by(image.prg).followed_by(image.chr).followed_by(image.misc).to_bytes();
}

Bytes program_file(const Bytes& code, const Cart& cart) {
    cartridge::RomImage image = make_image(cart);
    // These seven bytes end PRG at $FFFF, so the RTI lies at $FFF9, where NMI and IRQ point, and
    // reset points to $E000. They are copied after the code, which must therefore stay within 8185
    // bytes to remain whole.
    const Bytes rti_and_vectors = {0x40, 0xF9, 0xFF, 0x00, 0xE0, 0xF9, 0xFF};
    image.prg.copy_from(code, cart.prg - 8 * KiB);
    image.prg.copy_from(rti_and_vectors, cart.prg - rti_and_vectors.size());
    return image_file(image);
}

} // namespace trevane::test
