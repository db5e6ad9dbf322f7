/*
 * Converts disk images into the raw tracks that the drive reads and writes, and tracks back into
 * the fds form. `disk_sides` cuts an image into sides, `parse` walks each side's blocks, and `raw`
 * lays them out with marks, CRCs and gaps; `fds_side` undoes that for battery memory. Blocks carry
 * no length of their own, so both directions remember the previous block while they walk. Blocks
 * are views into their side, which has to outlive them.
 */
#include "cartridge/fds/disk.hpp"

#include <algorithm>
#include <numeric>

#include "text.hpp"

namespace trevane::cartridge::fds_disk {
namespace {

constexpr u64 HEADER = 16;
constexpr u8 MARK = 0x80;

enum Code : u8 { NONE, DISK_INFO, FILE_AMOUNT, FILE_HEADER, FILE_DATA };

enum class Form { Fds, Qd };

ByteSpan at_most(u64 count, ByteSpan bytes) { return bytes.first(std::min<u64>(count, bytes.size())); }
ByteSpan after(u64 count, ByteSpan bytes) { return bytes.subspan(at_most(count, bytes).size()); }

ByteSpan without_leading_zeros(ByteSpan bytes) {
    return {std::find_if(bytes.begin(), bytes.end(), [](u8 byte) { return byte != 0; }), bytes.end()};
}

bool all_zero(ByteSpan bytes) { return without_leading_zeros(bytes).empty(); }

// The text follows the block code, hence the skipped byte.
bool starts_like_a_side(ByteSpan image) { return as_text(after(1, image)).starts_with("*NINTENDO-HVC*"); }

u8 code_of(ByteSpan block) { return block.empty() ? u8{NONE} : block[0]; }

// No previous block counts as NONE, so a side must open with DISK_INFO. After FILE_AMOUNT, headers
// and data alternate. The answer is never 0, so an empty rest ends the loop in `parse`.
u8 expected_code(ByteSpan previous) { return code_of(previous) == FILE_DATA ? FILE_HEADER : code_of(previous) + 1; }

/// 0 for what cannot be a block. Only the whole file header before it tells how long a file's data is.
u64 block_length(u8 code, ByteSpan previous) {
    switch (code) {
    case DISK_INFO: return 56;
    case FILE_AMOUNT: return 2;
    case FILE_HEADER: return 16;
    // The size is stored low byte first, and the code byte adds one: $00 and $20 give 1 + 8192 =
    // 8193. An empty file still has a data block of one byte.
    case FILE_DATA: return code_of(previous) == FILE_HEADER ? 1 + (previous[13] | previous[14] << 8) : 0;
    default: return 0;
    }
}

std::vector<Block> parse(ByteSpan side, Form form) {
    std::vector<Block> found;
    for (ByteSpan block; code_of(side) == expected_code(block);) {
        const u64 length = block_length(side[0], block);
        const u64 stored = length + (form == Form::Qd ? 2 : 0);
        // A block that is cut short is dropped whole, so a header that becomes `block` has the
        // size bytes that `block_length` reads.
        if (stored > side.size()) break;
        block = side.first(length);
        found.push_back({block, form == Form::Qd ? u16(side[length] | side[length + 1] << 8) : crc16(block)});
        side = side.subspan(stored);
    }
    return found;
}

std::vector<Block> qd_blocks(ByteSpan side) { return parse(side, Form::Qd); }

/// Blank sides are dropped, and a short last one is filled up with zeros.
std::vector<Bytes> split_sides(ByteSpan image, u64 side_length) {
    std::vector<Bytes> sides;
    for (ByteSpan rest = after(is_fds(image) ? HEADER : 0, image); !rest.empty(); rest = after(side_length, rest)) {
        const ByteSpan piece = at_most(side_length, rest);
        if (!all_zero(piece)) std::ranges::copy(piece, sides.emplace_back(side_length).begin());
    }
    return sides;
}

} // namespace

bool is_fds(ByteSpan image) { return as_text(image).starts_with("FDS\x1A"); }

bool is_qd(ByteSpan image) {
    // Only the length tells the forms apart; one that fits both counts as fds.
    return starts_like_a_side(image) && image.size() % QD_SIDE == 0 && image.size() % FDS_SIDE != 0;
}

bool is_disk_image(ByteSpan file) {
    return is_fds(file) || is_qd(file) || (starts_like_a_side(file) && file.size() % FDS_SIDE == 0);
}

std::vector<Bytes> disk_sides(ByteSpan image) {
    const bool qd = is_qd(image);
    std::vector<Bytes> tracks;
    for (const Bytes& side : split_sides(image, qd ? QD_SIDE : FDS_SIDE))
        tracks.push_back(qd ? raw(qd_blocks(side)) : raw_side(side));
    return tracks;
}

std::vector<Block> blocks(ByteSpan side) { return parse(side, Form::Fds); }

Bytes raw(const std::vector<Block>& blocks) {
    Bytes track(LEAD_IN);
    for (const auto& [bytes, crc] : blocks) {
        track.push_back(MARK);
        track.insert(track.end(), bytes.begin(), bytes.end());
        track.push_back(crc & 0xFF);
        track.push_back(crc >> 8);
        track.resize(track.size() + GAP);
    }
    // Leaves room for a full side of block bytes whatever the number of blocks: two blocks give
    // 69037 + 2 * 125 = 69287. A QD side may hold more than `FDS_SIDE` bytes of blocks, and then
    // keeps its greater length.
    track.resize(std::max<u64>(track.size(), SHORTEST_TRACK + blocks.size() * BLOCK_OVERHEAD));
    return track;
}

// Skipping zeros finds the next mark, so gaps may have any length. CRCs are passed over unchecked.
Bytes fds_side(ByteSpan track) {
    Bytes side;
    side.reserve(FDS_SIDE);
    for (ByteSpan block;;) {
        track = without_leading_zeros(track);
        if (track.size() < 2 || track[0] != MARK) break;
        const u64 length = block_length(track[1], block);
        if (length == 0) break;
        // A block that the track's end cuts short is kept as far as it goes. Nothing is left after
        // it, so its missing bytes are never consulted.
        block = at_most(length, track.subspan(1));
        side.insert(side.end(), block.begin(), block.end());
        track = after(1 + length + 2, track);
    }
    // Battery entries have a fixed size, so the side is filled up with zeros or cut to fit.
    side.resize(FDS_SIDE);
    return side;
}

u16 crc_step(u16 crc, u8 byte) {
    // Eight shifts at once: the byte that leaves the register comes back in at the polynomial's three taps.
    u8 out = crc ^ byte;
    out ^= out << 4;
    return crc >> 8 ^ out << 8 ^ out << 3 ^ out >> 4;
}

// Starting from the mark alone, $80, gives $8408. `Fds::read_transfer` starts the same way, which
// lets its remainder come to 0.
u16 crc16(ByteSpan block) { return std::accumulate(block.begin(), block.end(), crc_step(0, MARK), crc_step); }

} // namespace trevane::cartridge::fds_disk
