/*
 * Checks how disk files become the tracks that a drive reads, and how tracks become files again.
 * The expected positions on a track follow from the gap, mark and CRC that surround each block.
 * Where a side is damaged or cut short, what comes before the fault must be kept.
 */
#include "cartridge/fds/disk.hpp"

#include <gtest/gtest.h>

#include "support/disks.hpp"
#include "text.hpp"

namespace trevane::test {
namespace {

using namespace cartridge::fds_disk;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes cut(Bytes bytes, u64 length) {
    bytes.resize(length);
    return bytes;
}

// Claims nine sides while the cases below expect two at most, so the count has to come from the
// data.
const Bytes HEADER = cut({'F', 'D', 'S', 0x1A, 9}, 16);

TEST(DiskImage, CrcIsKermit) {
    u16 crc = 0;
    for (u8 byte : as_bytes("123456789")) crc = crc_step(crc, byte);
    EXPECT_EQ(crc, 0x2189);
    // Not 0: this is what one step over 0x80 gives, the mark in front of a block.
    EXPECT_EQ(crc16({}), 0x8408);
}

TEST(DiskImage, RecognitionAndSides) {
    const Bytes side = fds_form(side_blocks(0)), blank(65500);
    struct Case {
        const char* name;
        Bytes file;
        bool disk;
        u64 sides;
    };
    for (const Case& c : {
             Case{"header", HEADER + side + side, true, 2},
             Case{"bare", side + side, true, 2},
             Case{"blank in the middle", side + blank + side, true, 2},
             Case{"short last side", HEADER + side + cut(side, 100), true, 2},
             Case{"blank tail", HEADER + side + Bytes(100), true, 1},
             Case{"header cut short", cut(HEADER, 5), true, 0},
             Case{"QD", cut(side, 65536) + cut(side, 65536), true, 2},
             Case{"bare and of odd length", cut(side, 65000), false, 1},
             Case{"empty", {}, false, 0},
         }) {
        EXPECT_EQ(is_disk_image(c.file), c.disk) << c.name;
        EXPECT_EQ(disk_sides(c.file).size(), c.sides) << c.name;
    }
}

TEST(DiskImage, TrackHasGapsAndMarksAndConvertsBack) {
    const Bytes side = fds_form(side_blocks(0, {Bytes(256, 0x80)}));
    Bytes with_junk = side;
    // The blocks end after 56 + 2 + 16 + 257 = 331 bytes, so this byte belongs to none of them and
    // must be gone after the round trip.
    with_junk[1000] = 3;
    const Bytes track = raw_side(with_junk);
    ASSERT_EQ(track.size(), 69037u + 4 * 125);
    // The first mark is at 3537. Each block then adds its length and 125 bytes of mark, CRC and
    // gap: 3537 + 56 + 125 = 3718, + 2 + 125 = 3845, + 16 + 125 = 3986.
    for (auto [at, code] : {std::pair{3537, 1}, {3718, 2}, {3845, 3}, {3986, 4}})
        EXPECT_EQ(Bytes(&track[at - 1], &track[at + 2]), (Bytes{0, 0x80, u8(code)}));
    EXPECT_TRUE(fds_side(track) == side);

    // Wherever the track ends, what was on it is kept.
    EXPECT_TRUE(fds_side(cut(track, 3846 + 5)) == cut(cut(side, 58 + 5), 65500));
    EXPECT_TRUE(fds_side(cut(track, 3987 + 9)) == cut(cut(side, 74 + 9), 65500));
}

TEST(DiskImage, DamageEndsTheBlocks) {
    const std::vector<Bytes> good = side_blocks(0, {{7}});
    EXPECT_EQ(blocks(fds_form({good[1], good[0]})).size(), 0u);
    EXPECT_EQ(blocks(fds_form({good[0], good[1], good[3]})).size(), 2u);
    EXPECT_EQ(blocks(fds_form(side_blocks(0, {Bytes(65500)}))).size(), 3u);

    // On a track any order will do, but for data without a header.
    const Bytes track = raw({{good[1], 0}, {good[0], 0}, {good[3], 0}, {good[1], 0}});
    // The data block without a header ends the side, so the good block after it is lost too.
    EXPECT_TRUE(fds_side(track) == fds_form({good[1], good[0]}));
}

TEST(DiskImage, QdKeepsItsStoredCrcs) {
    Bytes file;
    // Made-up CRCs, to show that they reach the track as stored and are not worked out anew.
    for (const Bytes& block : side_blocks(0, {{7}})) file = file + block + Bytes{0x12, 0x34};
    const Bytes track = disk_sides(cut(file, 65536)).at(0);
    EXPECT_EQ(Bytes(&track[3718], &track[3724]), (Bytes{0x80, 2, 1, 0x12, 0x34, 0}));
    EXPECT_TRUE(fds_side(track) == fds_form(side_blocks(0, {{7}})));
}

} // namespace
} // namespace trevane::test
