#pragma once

#include "cartridge/ines.hpp"

namespace trevane::test {

/// The blocks of a side: disk information that names side `number` in byte 21, the file amount, and the files.
std::vector<Bytes> side_blocks(u8 number, const std::vector<Bytes>& files = {});

/// Those blocks as one side in the fds form.
Bytes fds_form(const std::vector<Bytes>& blocks);

/// What a disk cartridge is built from: `count` sides that each hold the file {1, 2, 3}, and a BIOS.
cartridge::RomImage disk_image(unsigned count, const cartridge::Memory& bios = cartridge::Memory(8 * KiB, 0xB1));

} // namespace trevane::test
