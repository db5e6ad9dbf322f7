/*
 * Cuts an iNES or NES 2.0 file into its parts and decodes the header into a `BoardInfo`. `parse`
 * eats the file from front to back, so the order of its `take` calls is the layout of the format.
 * The two header readers fill in board fields and return the ROM sizes, which are checked before
 * any ROM is cut off.
 */
#include "cartridge/ines.hpp"

#include <algorithm>

#include "text.hpp"

namespace trevane::cartridge {

Memory RomImage::repeated_prg() const { return prg.repeated_within(8 * KiB); }

namespace ines {
namespace {

constexpr u64 HEADER_SIZE = 16;
constexpr u64 TRAINER_SIZE = 512;

struct RomSizes {
    u64 prg, chr;
};

u64 ram_size(u8 shift) { return shift == 0 ? 0 : u64{64} << shift; }

// With `high` at 0x0F, `low` holds an exponent in its upper six bits and an odd multiplier in its
// lower two: 0x45 gives 3 << 17, or 384 KiB. Otherwise the two form a 12-bit count of units.
u64 rom_size(u8 low, u8 high, u64 unit) {
    if (high == 0x0F) return u64(2 * (low & 3) + 1) << (low >> 2);
    return (high << 8 | low) * unit;
}

RomSizes read_nes2(ByteSpan header, BoardInfo& info) {
    info.mapper |= (header[8] & 0x0F) << 8;
    info.submapper = header[8] >> 4;
    info.prg_ram = ram_size(header[10] & 0x0F);
    info.prg_nvram = ram_size(header[10] >> 4);
    info.chr_ram = ram_size(header[11] & 0x0F);
    info.chr_nvram = ram_size(header[11] >> 4);
    info.timing = header[12] & 3;
    info.expansion = header[15] & 0x3F;
    return {rom_size(header[4], header[9] & 0x0F, 16 * KiB), rom_size(header[5], header[9] >> 4, 8 * KiB)};
}

RomSizes read_ines(ByteSpan header, BoardInfo& info) {
    // Old tools signed their name over bytes 7 to 15, which then say nothing about mapper or timing.
    const bool holds_text = header[12] || header[13] || header[14] || header[15];
    // A letter in byte 7 would spoil the mapper's high digit: 'D' turns mapper 4 into 0x44, or 68.
    if (holds_text) info.mapper &= 0x0F;
    else info.timing = header[9] & 1;
    (info.battery ? info.prg_nvram : info.prg_ram) = 8 * KiB;
    info.chr_ram = header[5] == 0 ? 8 * KiB : 0;
    return {header[4] * (16 * KiB), header[5] * (8 * KiB)};
}

} // namespace

Result<RomImage> parse(ByteSpan file) {
    if (file.size() < HEADER_SIZE || !as_text(file).starts_with("NES\x1A"))
        return fail("not an iNES file (no NES<EOF> magic)");

    const auto take = [&file](u64 size) {
        const ByteSpan part = file.first(std::min<u64>(size, file.size()));
        file = file.subspan(part.size());
        return Memory(part);
    };

    RomImage image;
    image.header = take(HEADER_SIZE);
    const ByteSpan header = image.header.view();
    image.nes2 = (header[7] & 0x0C) == 0x08;
    image.info.mapper = (header[7] & 0xF0) | header[6] >> 4;
    image.info.mirroring = bit(header[6], 3) ? '4' : bit(header[6], 0) ? 'V' : 'H';
    image.info.battery = bit(header[6], 1);
    image.info.console = header[7] & 3;
    // The readers modify `mapper` or test `battery`, so both must be set by now.
    const RomSizes sizes = image.nes2 ? read_nes2(header, image.info) : read_ines(header, image.info);

    if (bit(header[6], 2)) image.trainer = take(TRAINER_SIZE);
    // Subtracting after the first test, instead of adding the sizes, keeps a huge exponent size
    // from wrapping around.
    if (sizes.prg > file.size() || sizes.chr > file.size() - sizes.prg)
        return fail("file too short: header says " + std::to_string(sizes.prg) + " PRG + " +
                    std::to_string(sizes.chr) + " CHR bytes, file has " + std::to_string(file.size()));
    image.prg = take(sizes.prg);
    image.chr = take(sizes.chr);
    image.misc = take(file.size());
    return image;
}

} // namespace ines
} // namespace trevane::cartridge
