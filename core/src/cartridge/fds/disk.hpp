#pragma once

/// Disk images, and the raw tracks that the drive's head passes over.
///
/// An image holds a side as its blocks back to back: bare in the fds form, each with its CRC in the QD form.
/// On a track, each block also has a gap of zeros before it, ended by a mark. Nothing here fails: a damaged side
/// yields its blocks up to the damage.

#include "types.hpp"

namespace trevane::cartridge::fds_disk {

inline constexpr u64 FDS_SIDE = 65500;
inline constexpr u64 QD_SIDE = 65536;

inline constexpr u64 LEAD_IN = 3537;
inline constexpr u64 GAP = 122;
inline constexpr u64 BLOCK_OVERHEAD = 1 + 2 + GAP; ///< Mark, CRC and gap.

/// The tracks of a side without blocks, and of one crammed with empty files, at 17 bytes and two blocks each.
inline constexpr u64 SHORTEST_TRACK = LEAD_IN + FDS_SIDE;
inline constexpr u64 LONGEST_TRACK = SHORTEST_TRACK + QD_SIDE / 17 * 2 * BLOCK_OVERHEAD;

/// A block inside the side that it was found in, code byte included.
struct Block {
    ByteSpan bytes;
    u16 crc;
};

bool is_fds(ByteSpan image); ///< It has the fds form's optional header.
bool is_qd(ByteSpan image);
bool is_disk_image(ByteSpan file);

/// One raw track for each side that is not blank.
std::vector<Bytes> disk_sides(ByteSpan image);

/// Of a side in the fds form, so with computed CRCs. A QD side keeps its stored ones, right or wrong.
std::vector<Block> blocks(ByteSpan side);

Bytes raw(const std::vector<Block>& blocks);
inline Bytes raw_side(ByteSpan side) { return raw(blocks(side)); }

/// A track back in the fds form, `FDS_SIDE` bytes long.
Bytes fds_side(ByteSpan track);

/// One byte through the adapter's CRC generator, x^16 + x^12 + x^5 + 1 with the low bit first.
u16 crc_step(u16 crc, u8 byte);

/// The mark before a block counts towards its CRC.
u16 crc16(ByteSpan block);

} // namespace trevane::cartridge::fds_disk
