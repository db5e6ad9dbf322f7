/*
 * Builds disk sides as lists of blocks, joins them into the fds form, and packs numbered sides
 * with a BIOS into a cartridge image.
 */
#include "support/disks.hpp"

namespace trevane::test {

std::vector<Bytes> side_blocks(u8 number, const std::vector<Bytes>& files) {
    constexpr std::string_view START = "\x01*NINTENDO-HVC*\x01TRV ";
    Bytes info(START.begin(), START.end());
    // START fills bytes 0 to 19, and the rest stays zero but for the side number.
    info.resize(56);
    info[21] = number;

    std::vector<Bytes> blocks = {info, {2, u8(files.size())}};
    for (Bytes file : files) {
        // A header of 16 bytes with the load address $6000 and the size, low byte first. The size
        // must be taken before the block code 4 lengthens the file.
        blocks.push_back(
            {3, 0, 0, 'F', 'I', 'L', 'E', 0, 0, 0, 0, 0, 0x60, u8(file.size()), u8(file.size() >> 8), 0});
        file.insert(file.begin(), 4);
        blocks.push_back(file);
    }
    return blocks;
}

Bytes fds_form(const std::vector<Bytes>& blocks) {
    Bytes side;
    for (const Bytes& block : blocks) side.insert(side.end(), block.begin(), block.end());
    // Pads with zeros to the fixed length of a side.
    side.resize(65500);
    return side;
}

cartridge::RomImage disk_image(unsigned count, const cartridge::Memory& bios) {
    Bytes file;
    for (unsigned number = 0; number < count; ++number) {
        const Bytes side = fds_form(side_blocks(number, {{1, 2, 3}}));
        file.insert(file.end(), side.begin(), side.end());
    }
    cartridge::RomImage image;
    image.prg = bios;
    image.misc = cartridge::Memory(std::move(file));
    image.info = {.mapper = 20, .mirroring = '1', .prg_ram = 32 * KiB, .chr_ram = 8 * KiB};
    return image;
}

} // namespace trevane::test
