#pragma once

#include "cartridge/memory.hpp"

namespace trevane::cartridge {

/// What a header or the database says about a cartridge's circuit board. Sizes are in bytes.
struct BoardInfo {
    u16 mapper = 0;
    u8 submapper = 0;
    char32_t mirroring = 'H'; ///< 'H', 'V', '4' for four screens, '1' for disks; the database may say anything.
    bool battery = false;
    u64 prg_ram = 0;
    u64 prg_nvram = 0;
    u64 chr_ram = 0;
    u64 chr_nvram = 0;
    u8 timing = 0;    ///< 0 NTSC, 1 PAL, 2 either, 3 Dendy.
    u8 console = 0;   ///< 0 home console, 1 Vs. System, 2 PlayChoice-10, 3 extended.
    u8 expansion = 0; ///< The NES 2.0 number of the default input device.

    bool operator==(const BoardInfo&) const = default;
};

/// A game file cut into its parts. Copies share the bytes.
struct RomImage {
    Memory header;
    Memory trainer;
    Memory prg;
    Memory chr;
    Memory misc; ///< Whatever follows the CHR ROM; for a disk, the whole file.
    BoardInfo info;
    bool nes2 = false;

    /// The PRG ROM as a board sees it: one smaller than a window is repeated as often as it fits in one.
    Memory repeated_prg() const;
};

namespace ines {

Result<RomImage> parse(ByteSpan file);

}
} // namespace trevane::cartridge
