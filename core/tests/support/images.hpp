#pragma once

#include "cartridge/ines.hpp"

namespace trevane::test {

/// The message of a failure, and nothing for a success.
template <class T>
std::string failure(const Result<T>& result) {
    return result ? "" : result.error();
}

/// The description of a generated cartridge. Sizes are in bytes.
struct Cart {
    u16 mapper = 0;
    u8 submapper = 0;
    u64 prg = 256 * KiB;
    u64 chr = 256 * KiB;
    u64 prg_ram = 8 * KiB;
    u64 prg_nvram = 0;
    u64 chr_ram = 0;
    u64 chr_nvram = 0;
    char mirroring = 'H';
    bool battery = false;
    u8 timing = 0;
    u8 expansion = 0;
    Bytes misc = {};
};

/// Within each KiB of a generated ROM, this offset holds the number of that KiB, low byte first.
inline constexpr u16 STAMP = 0x2F8;

/// An image whose ROMs hold $FF, which wins no bus conflict, but for the stamps.
cartridge::RomImage make_image(const Cart& cart);

/// The image as a NES 2.0 file. Its sizes must be ones that a header can state.
Bytes image_file(const cartridge::RomImage& image);

/// A cartridge as a NES 2.0 file that starts `code`, which lies at the start of the last 8 KiB of PRG ($E000).
/// The interrupt vectors lead to an RTI.
Bytes program_file(const Bytes& code, const Cart& cart = {.prg = 32 * KiB, .chr = 0});

} // namespace trevane::test
