/*
 * Checks load_palette on files whose colours spell out their own index, so that a looked-up colour
 * tells which entry it came from.
 */
#include <gtest/gtest.h>

#include "support/images.hpp"
#include "support/scratch.hpp"
#include "video.hpp"

namespace trevane::video {
namespace {

TEST(Palette, RepeatsSwapsOrIsRefused) {
    Bytes colours;
    for (unsigned i = 0; i < 512; ++i) colours.insert(colours.end(), {u8(i), u8(i >> 8), 7});
    const test::ScratchFolder folder;
    const auto load = [&](std::size_t size, bool swap) {
        return load_palette(folder.write("a.pal", ByteSpan(colours).first(size)), swap);
    };

    EXPECT_EQ(load(1536, false).value()[0x141], (Rgb{0x41, 1, 7}));
    // Swapping exchanges index bits 6 and 7, so 0x141 finds entry 0x181.
    EXPECT_EQ(load(1536, true).value()[0x141], (Rgb{0x81, 1, 7}));
    // With 64 colours only the low six bits count: 0x141 finds entry 1.
    EXPECT_EQ(load(192, true).value()[0x141], (Rgb{0x01, 0, 7}));
    EXPECT_EQ(test::failure(load(1535, false)),
              folder.path.string() + "/a.pal: 1535 bytes, not a 64- or 512-colour .pal file");

    // Sparse, and past any reasonable bound on reading.
    const Path huge = folder.write("huge.pal", colours);
    // One byte more than 32 bits can count, so a size cut to 32 bits would come out as 1.
    std::filesystem::resize_file(huge, 4096 * MiB + 1);
    EXPECT_EQ(test::failure(load_palette(huge, false)),
              huge.string() + ": 4294967297 bytes, not a 64- or 512-colour .pal file");
}

} // namespace
} // namespace trevane::video
