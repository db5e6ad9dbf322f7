#pragma once

#include "cartridge/ines.hpp"

namespace trevane::state {

/// While one of these lives, records written or read on this thread leave out the ROM bytes that `image` holds.
///
/// The model's timing and audio tables need no such help: a record is read into a copy of the live part, which
/// already has them.
class LoadContext {
public:
    explicit LoadContext(const cartridge::RomImage& image);
    ~LoadContext();
    LoadContext(const LoadContext&) = delete;
    LoadContext& operator=(const LoadContext&) = delete;

    const cartridge::Memory prg;
    const cartridge::Memory chr;

    /// How much shorter the records written so far are than outside a save: each memory left out would have taken
    /// its bytes and their count. A tally, not a part of what the context tells.
    mutable u64 left_out = 0;
};

namespace rom_bytes {

enum class Rom { Prg, Chr };

/// What the live image supplies for that memory; nothing outside a save or load.
cartridge::Memory from_image(Rom rom);
bool same_as_image(Rom rom, const cartridge::Memory& memory);

/// In a field list, a memory that is written as absent while it equals the image's, even when both are empty.
struct Field {
    Rom rom;
    cartridge::Memory& memory;
    bool any_length = false;

    void record(Writer& w) const;
    void record(Reader& r) const;
};

} // namespace rom_bytes
} // namespace trevane::state
