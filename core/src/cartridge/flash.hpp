#pragma once

#include "cartridge/memory.hpp"

namespace trevane::cartridge::flash {

/// The command logic of a JEDEC flash chip; the board owns the memory. Programming and erasing take no time.
struct Flash {
    /// How far a command sequence has come.
    static constexpr u8 IDLE = 0, HALF_UNLOCKED = 1, UNLOCKED = 2, ERASE = 3, ERASE_HALF_UNLOCKED = 4,
                        ERASE_UNLOCKED = 5, PROGRAM = 6;

    void write(Memory& memory, u64 offset, u8 value);

    /// A read while `id_mode` is set.
    u8 read(const Memory& memory, u64 offset) const {
        return offset == 0 ? manufacturer : offset == 1 ? device : memory[offset];
    }

    void record(auto& r) {
        r(fixed(manufacturer), fixed(device), fixed(address_mask), fixed(sector_size), within(IDLE, PROGRAM, step),
          id_mode, written);
    }

    u8 manufacturer;
    u8 device;
    u64 address_mask; ///< The address lines that the chip compares with its command addresses.
    u64 sector_size;
    u8 step = IDLE;
    bool id_mode = false;
    bool written = false;
};

inline constexpr Flash SST39SF040{
    .manufacturer = 0xBF, .device = 0xB7, .address_mask = 0x7FFF, .sector_size = 4 * KiB};

} // namespace trevane::cartridge::flash
