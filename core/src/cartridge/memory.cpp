/*
 * Manages the shared block behind a memory. `copy_from` and `fill` write through `own`, which
 * first gives this memory a block of its own if others hold the present one; `slice` only takes
 * another reference.
 */
#include "cartridge/memory.hpp"

#include <algorithm>

namespace trevane::cartridge {

// The pointer aliases the vector: it points at the first byte but keeps the whole `Bytes` alive.
Memory::Memory(Bytes bytes) : length(bytes.size()) {
    const auto owner = std::make_shared<Bytes>(std::move(bytes));
    cells = {owner, owner->data()};
}

u8* Memory::own() {
    if (cells.use_count() > 1) *this = Memory(view());
    return cells.get();
}

void Memory::copy_from(ByteSpan bytes, u64 offset) {
    if (offset < length) std::copy_n(bytes.begin(), std::min<u64>(bytes.size(), length - offset), own() + offset);
}

void Memory::fill(u64 offset, u64 count, u8 value) {
    if (offset < length) std::fill_n(own() + offset, std::min(count, length - offset), value);
}

Memory Memory::slice(u64 offset, u64 count) const {
    Memory part;
    if (offset >= length) return part;
    part.cells = {cells, cells.get() + offset};
    part.length = std::min(count, length - offset);
    return part;
}

Memory Memory::followed_by(const Memory& tail) const {
    Memory joined(length + tail.length);
    joined.copy_from(view());
    joined.copy_from(tail.view(), length);
    return joined;
}

// Returns the memory itself when a second copy would not fit; the test for 0 also guards the
// division. 3 KiB in 8 KiB of room gives two copies, 6 KiB.
Memory Memory::repeated_within(u64 room) const {
    if (length == 0 || length > room / 2) return *this;
    Memory repeated(room / length * length);
    for (u64 at = 0; at < repeated.length; at += length) repeated.copy_from(view(), at);
    return repeated;
}

bool Memory::operator==(const Memory& other) const {
    return length == other.length &&
           (cells == other.cells || std::equal(cells.get(), cells.get() + length, other.cells.get()));
}

void Memory::record(state::Writer& w) const { w(view()); }

void Memory::record(state::Reader& r) {
    ByteSpan bytes;
    r(bytes);
    r.require(bytes.size() == length);
    // A new block, so copies that share the old bytes keep them.
    if (r.loaded()) *this = Memory(bytes);
}

} // namespace trevane::cartridge
