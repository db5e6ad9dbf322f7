#pragma once

#include <memory>

#include "state/record.hpp"

namespace trevane::cartridge {

/// A ROM or RAM chip on a cartridge.
///
/// Every offset is safe at every length: one past the end wraps around, as on a chip with too few address lines,
/// and an empty memory reads 0 and ignores writes. Copies share their bytes until one of them is written, so
/// images, boards and hosted chips are all cheap to copy.
class Memory {
public:
    Memory() = default;
    explicit Memory(u64 size, u8 fill = 0) : Memory(Bytes(size, fill)) {}
    explicit Memory(ByteSpan bytes) : Memory(Bytes(bytes.begin(), bytes.end())) {}
    explicit Memory(Bytes bytes);

    // Moving is copying, so that no memory is ever left with a length and no bytes.
    Memory(const Memory&) = default;
    Memory& operator=(const Memory&) = default;

    u64 size() const { return length; }
    bool empty() const { return length == 0; }

    /// `offset` reduced into the memory; a negative one counts back from the end.
    u64 wrap(i64 offset) const { return modulo(offset, length); }

    [[gnu::always_inline]] u8 operator[](u64 offset) const {
        if (offset < length) [[likely]]
            return cells.get()[offset];
        return length == 0 ? 0 : cells.get()[offset % length];
    }

    void write(u64 offset, u8 value) {
        if (offset < length && cells.use_count() == 1) [[likely]]
            cells.get()[offset] = value;
        else if (length != 0) own()[offset % length] = value;
    }

    /// These three act on the part of their range that lies inside the memory.
    void copy_from(ByteSpan bytes, u64 offset = 0);
    void fill(u64 offset, u64 count, u8 value);
    Memory slice(u64 offset, u64 count) const;

    ByteSpan view() const { return {cells.get(), static_cast<std::size_t>(length)}; }
    Bytes to_bytes() const { return {cells.get(), cells.get() + length}; }

    /// A new memory: this one's bytes, then those of `tail`.
    Memory followed_by(const Memory& tail) const;

    /// As many whole copies of this memory as fit in `room` bytes, and at least one.
    Memory repeated_within(u64 room) const;

    bool operator==(const Memory& other) const;

    /// Saved as a byte vector. A state cannot change the length.
    void record(state::Writer& w) const;
    void record(state::Reader& r);

private:
    u8* own();

    std::shared_ptr<u8> cells;
    u64 length = 0;
};

} // namespace trevane::cartridge
