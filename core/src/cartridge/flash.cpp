/*
 * Follows the command sequences of a flash chip, one write at a time, and applies erases and
 * programming to the memory passed in. `step` remembers how far a sequence has come between calls.
 */
#include "cartridge/flash.hpp"

namespace trevane::cartridge::flash {

void Flash::write(Memory& memory, u64 offset, u8 value) {
    if (offset >= memory.size()) return;
    const bool at_5555 = ((offset ^ 0x5555) & address_mask) == 0;
    const bool at_2aaa = ((offset ^ 0x2AAA) & address_mask) == 0;
    const auto erase = [&](u64 start, u64 count) {
        memory.fill(start, count, 0xFF);
        written = true;
    };

    // A write that does not continue a sequence abandons it.
    switch (const u8 reached = std::exchange(step, IDLE)) {
    case IDLE:
        if (value == 0xF0) id_mode = false;
        [[fallthrough]];
    case ERASE:
        if (at_5555 && value == 0xAA) step = reached + 1;
        break;
    case HALF_UNLOCKED:
    case ERASE_HALF_UNLOCKED:
        if (at_2aaa && value == 0x55) step = reached + 1;
        break;
    case UNLOCKED:
        if (!at_5555) break;
        if (value == 0x80) step = ERASE;
        else if (value == 0xA0) step = PROGRAM;
        else if (value == 0x90) id_mode = true;
        else if (value == 0xF0) id_mode = false;
        break;
    case ERASE_UNLOCKED:
        // The mask needs a sector size that is a power of two: with 4 KiB sectors, offset $5432
        // erases from $5000.
        if (value == 0x30) erase(offset & ~(sector_size - 1), sector_size);
        else if (value == 0x10 && at_5555) erase(0, memory.size());
        break;
    case PROGRAM:
        // $F0 programmed with $3C becomes $30.
        memory.write(offset, memory[offset] & value); // Programming can only clear bits.
        written = true;
    }
}

} // namespace trevane::cartridge::flash
