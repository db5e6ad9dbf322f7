/*
 * Compares the finished picture, the status flags and the cartridge's view of the fetches with
 * values worked out independently. Scene computes each pixel directly from memory, palette and
 * OAM, without any timing, and serves as the model for whole still pictures. The other tests run
 * to a chosen dot, often with SolidBench's plain tiles, and change or inspect something there.
 * Memory is filled while rendering is off, and show() comes after that.
 */
#include "ppu/bench.hpp"

namespace trevane::test {
namespace {

/// A still picture, painted straight from the programmer's view of the chip.
struct Scene {
    Bytes memory, palette, oam;
    u8 ctrl, mask, scroll_x, scroll_y;

    u32 tile_pixel(u32 tile, u32 column, u32 row) const {
        // A tile has 16 bytes: eight rows of the low plane, then eight of the high one, with the
        // leftmost pixel in bit 7.
        return bit(memory[16 * tile + row], 7 - column) + 2 * bit(memory[16 * tile + row + 8], 7 - column);
    }

    u32 background(u32 x, u32 y) const {
        if (!bit(mask, 3) || (x < 8 && !bit(mask, 1))) return 0;
        // The two nametables lie side by side, so x wraps at 512 but y wraps at 240 within the
        // same table.
        x = (x + scroll_x + 256 * bit(ctrl, 0)) % 512;
        y = (y + scroll_y) % 240;
        const u8* table = &memory[0x2000 + x / 256 * 0x400];
        x %= 256;
        const u32 colour = tile_pixel(256 * bit(ctrl, 4) + table[y / 8 * 32 + x / 8], x % 8, y % 8);
        // Each attribute byte serves 32 by 32 pixels, two bits per quarter. At x = 20, y = 40 it
        // is byte 8 of the attributes, shifted by 2 for the right half.
        const u32 attribute = table[0x3C0 + y / 32 * 8 + x / 32] >> (y / 16 % 2 * 4 + x / 16 % 2 * 2) & 3;
        // A transparent pixel is entry 0 whatever its attribute, so it always shows the backdrop.
        return colour ? 4 * attribute + colour : 0;
    }

    u32 palette_index(u32 x, u32 y) const {
        const u32 behind = background(x, y), height = bit(ctrl, 5) ? 16 : 8;
        if (!bit(mask, 4) || (x < 8 && !bit(mask, 2))) return behind;
        for (u32 i = 0, found = 0; i < 256 && found < 8; i += 4) {
            // Sprites appear one line below their Y. The subtraction is unsigned, so a line above
            // the sprite wraps to a huge row and fails the check below.
            u32 row = y - 1 - oam[i], column = x - oam[i + 3], tile = oam[i + 1];
            if (row >= height) continue;
            // Counted before the column is checked: the limit of eight holds for the line, not for
            // the pixel.
            ++found;
            if (column >= 8) continue;
            const u8 attributes = oam[i + 2];
            // The flip covers the full height and comes before the tile is chosen, so a tall
            // sprite also swaps its two tiles.
            if (bit(attributes, 7)) row = height - 1 - row;
            if (bit(attributes, 6)) column = 7 - column;
            tile = height == 16 ? 256 * (tile & 1) + (tile & 0xFE) + row / 8 : 256 * bit(ctrl, 3) + tile;
            // The first opaque sprite decides, even when it is behind the background; it then
            // hides later sprites that are in front.
            if (const u32 colour = tile_pixel(tile, column, row % 8))
                return behind && bit(attributes, 5) ? behind : 16 + 4 * (attributes & 3) + colour;
        }
        return behind;
    }

    u16 pixel(u32 x, u32 y) const {
        return (mask >> 5) << 6 | (palette[palette_index(x, y)] & (bit(mask, 0) ? 0x30 : 0x3F));
    }
};

TEST(PpuPicture, StillScenesComeOutAsPainted) {
    const std::pair<u8, u8> settings[] = {{0x00, 0x1E}, {0x11, 0x18}, {0x28, 0xBC},
                                          {0x09, 0x5B}, {0x20, 0x14}, {0x10, 0x0A}};
    Random random(1);
    for (const auto& [ctrl, mask] : settings) {
        Scene scene = {random.bytes(0x2800), random.bytes(32),     random.bytes(256), ctrl, mask,
                       random.byte(),        u8(random.below(240))};
        // $3F10 is the same cell as $3F00 and is written later, so a different value here would
        // replace the backdrop that the model uses.
        scene.palette[16] = scene.palette[0];
        // Twelve sprites share a few lines, which exceeds the limit of eight. The next line places
        // some of them across the clipped left columns and the right edge.
        for (u32 i = 0; i < 48; i += 4) scene.oam[i] = 100 + random.below(6);
        scene.oam[3] = 0, scene.oam[7] = 4, scene.oam[11] = 252;

        VideoBench bench;
        bench.store(0, scene.memory);
        bench.store(0x3F00, scene.palette);
        bench.set_sprites(scene.oam);
        bench.show(mask, ctrl, scene.scroll_x, scene.scroll_y);
        bench.go_to(240, 0);
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 256; ++x)
                ASSERT_EQ(bench.pixel(x, y), scene.pixel(x, y)) << x << ", " << y << " with mask " << int(mask);
    }
}

/// The background is tile 0, solid in colour $21; tile 1 is solid too, $22 as a sprite; the backdrop is $0D.
struct SolidBench : VideoBench {
    // Only the low plane is filled, so both tiles are colour 1 everywhere.
    explicit SolidBench(const Bytes& oam = {}, const Machine& machine = Machine::famicom()) : VideoBench(machine) {
        store(0x0000, Bytes(8, 0xFF));
        store(0x0010, Bytes(8, 0xFF));
        store(0x3F00, {0x0D, 0x21});
        store(0x3F11, {0x22});
        set_sprites(oam);
    }
};

TEST(PpuPicture, Sprite0HitsOnTheDotOfTheFirstSharedPixel) {
    const struct {
        u8 tile, x, mask;
        // A hit at x shows at dot x + 2. With the background clipped at the left (mask 0x1C), a
        // sprite at x = 1 first shares pixel 8, hence 10.
        u32 dot; ///< 0 for never.
    } cases[] = {{1, 100, 0x1E, 102}, {1, 0, 0x1E, 2},   {1, 0, 0x1A, 0},   {1, 1, 0x1C, 10},
                 {1, 254, 0x1E, 256}, {1, 255, 0x1E, 0}, {2, 100, 0x1E, 0}, {1, 100, 0x16, 0}};
    for (const auto& c : cases) {
        // Sprite 0 is behind the background, which must not prevent the hit. The second sprite is
        // opaque at x = 50 and must not cause one earlier.
        SolidBench bench({49, c.tile, 0x20, c.x, 49, 1, 0, 50});
        bench.show(c.mask);
        bench.go_to(50, 0);
        while (bench.ppu.line == 50 && !(bench.ppu.status & 0x40)) bench.run(1);
        EXPECT_EQ(bench.ppu.dot, c.dot) << "x " << int(c.x) << ", mask " << int(c.mask);
    }
}

TEST(PpuPicture, TheOverflowSearchWalksDiagonally) {
    constexpr u32 NEVER = 300;
    const struct {
        Bytes after_eight;
        // Eight sprites at eight dots each fill dots 65 to 128. After a miss the search moves on
        // by a sprite and also by a byte, so the tenth sprite is judged by its tile number: 50
        // counts there, but not in its Y.
        u32 dot;
    } cases[] = {{{50}, 131}, {{0xFF, 0xFF, 0xFF, 0xFF, 50}, NEVER}, {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 50}, 133}};
    for (const auto& c : cases) {
        Bytes oam(32, 50);
        oam.insert(oam.end(), c.after_eight.begin(), c.after_eight.end());
        SolidBench bench(oam);
        // Long runs are taken in strides, so try every alignment of those against the dot.
        for (const u32 start : {0, 1, 2})
            for (const u32 dot : {c.dot - 1, c.dot}) {
                bench.show(0x18);
                bench.go_to(50, start);
                bench.run(dot - start);
                EXPECT_EQ(bit(bench.ppu.status, 5), dot == c.dot && c.dot != NEVER) << start << " to " << dot;
                bench.run(1);
                EXPECT_EQ(bit(bench.ppu.status, 5), c.dot != NEVER) << start << " to " << dot + 1;
            }
    }
}

TEST(PpuPicture, AWatchingCartridgeSeesEachFetchADotBeforeItsRead) {
    VideoBench bench(Machine::famicom(), Video::Intercepting);
    bench.show(0x18, 0x08);
    bench.go_to(2, 340);
    bench.calls.clear();
    const Ticks start = bench.ppu.time + 4;
    bench.go_to(3, 340);

    std::vector<VideoCall> expected = {{'a', 0x0003, start}};
    u32 dot = 1;
    const auto access = [&](u16 address) {
        expected.push_back({'a', address, start + 4 * dot});
        // Only pattern addresses are expected as reads here; those of the nametables appear just
        // as addresses.
        if (address < 0x2000) expected.push_back({'r', address, start + 4 * (dot + 1)});
        dot += 2;
    };
    const auto tile = [&](u32 column, u16 row) {
        const u16 table = 0x2000 + column / 32 * 0x400;
        for (const u16 address :
             {u16(table + column % 32), u16(table + 0x3C0 + column % 32 / 4), row, u16(row + 8)})
            access(address);
    };
    for (u32 column = 2; column < 34; ++column) tile(column, 3);
    // The first unused fetch still has the address that the line ended on, 0x2402; after it the
    // horizontal position is back at the left.
    for (u32 lane = 0; lane < 8; ++lane)
        for (const u16 address : {lane == 0 ? 0x2402 : 0x2000, 0x2000, 0x1000, 0x1008}) access(address);
    tile(0, 4), tile(1, 4);
    access(0x2002), access(0x2002);

    // All 64 sprites lie at the top left after power-on, and are tile 0: line 3 fetches their row 3.
    for (VideoCall& call : expected)
        if (call.address >> 12 == 1) call.address += 3;
    EXPECT_EQ(bench.calls, expected);
}

TEST(PpuPicture, WithRenderingOffTheAddressCanChooseTheBackdrop) {
    SolidBench bench;
    // Filling the palette left the address inside it, which would already choose a backdrop.
    bench.seek(0x2000);
    bench.go_to(10, 100);
    // Written at dot 100, the address takes effect three dots later, at 103, which is the dot of x
    // = 101.
    bench.seek(0x3F11);
    bench.go_to(11, 0);
    EXPECT_EQ(bench.pixel(100, 10), 0x0D);
    EXPECT_EQ(bench.pixel(101, 10), 0x22);
    EXPECT_EQ(bench.pixel(255, 10), 0x22);
}

TEST(PpuPicture, PalBlanksItsBorder) {
    SolidBench bench({}, Machine::dendy());
    bench.show(0x0A);
    bench.go_to(240, 0);
    EXPECT_EQ(bench.pixel(128, 0), 0x0F);
    // The border is 0x0F, distinct from this bench's backdrop of 0x0D.
    for (const u32 x : {0, 1, 2, 253, 254, 255}) EXPECT_EQ(bench.pixel(x, 239), x == 2 || x == 253 ? 0x21 : 0x0F);
}

TEST(PpuPicture, AMaskWriteTintsThePixelsOnTheirWayOut) {
    SolidBench bench;
    bench.show(0x0A);
    bench.go_to(10, 102);
    bench.ppu.write_register(1, 0x2A, true, 0x01, 0);
    bench.run(10);
    EXPECT_EQ(bench.pixel(98, 10), 0x21);
    EXPECT_EQ(bench.pixel(99, 10), 0x20) << "greyscale from the data bus";
    EXPECT_EQ(bench.pixel(100, 10), 0x61);
    EXPECT_EQ(bench.pixel(101, 10), 0x61);
}

TEST(PpuPicture, ASpriteCutOffByBlankingResumesWhereItStopped) {
    // Five of the eight pixels, x = 97 to 101, are used up before the lane stops, the last of them
    // unseen. The remaining three fall on x = 152 to 154.
    SolidBench bench({9, 1, 0, 97});
    bench.show(0x1E);
    bench.go_to(10, 100);
    bench.write(1, 0x00);
    bench.go_to(10, 150);
    bench.write(1, 0x1E);
    bench.go_to(11, 0);

    // Dot 102 (x = 100) fades, and the lane stops at x = 102 with three pixels to go. Dot 152 wakes, 153 is dark.
    const std::pair<u32, u16> pixels[] = {{96, 0x21},  {97, 0x22},  {100, 0x22}, {101, 0x0D},
                                          {151, 0x0D}, {152, 0x22}, {154, 0x22}};
    for (const auto& [x, colour] : pixels) EXPECT_EQ(bench.pixel(x, 10), colour) << "x " << x;
    EXPECT_NE(bench.pixel(155, 10), 0x22);
}

TEST(PpuPicture, TheSkippedDotMovesASpritesFirstPixelToTheLeftEdge) {
    // The search of line 239 leaves the last Y in secondary OAM, followed by $FF for tile, attributes and X.
    Bytes oam(256, 0xFF);
    oam[252] = 2;
    SolidBench bench(oam);
    // Tile $FF with attributes $FF uses the last sprite palette, so its colour 1 is entry 16 + 12
    // + 1, at $3F1D.
    bench.store(0x0FF0, Bytes(8, 0xFF));
    bench.store(0x3F1D, {0x23});
    bench.seek(0x0000);
    bench.show(0x14);
    bench.go_to(1, 0);
    for (const bool skipped : {true, false}) {
        // go_to() moves before it compares, so this runs a whole frame and the skipped dot comes
        // every other time.
        bench.go_to(1, 0);
        EXPECT_EQ(bench.pixel(0, 0), skipped ? 0x23 : 0x0D);
        EXPECT_EQ(bench.pixel(255, 0), skipped ? 0x0D : 0x23);
    }
}

TEST(PpuPicture, BlankingMidLineCorruptsAnOamRowUnlessResumedOnAVisibleLine) {
    for (const u32 resume_line : {100, 250}) {
        SolidBench bench({0xF0, 0xF1, 0xE2, 0xF3, 0xF4, 0xF5, 0xE3, 0xF7});
        bench.show(0x18);
        bench.go_to(20, 10);
        bench.write(1, 0x00);
        bench.go_to(resume_line, 0);
        bench.write(1, 0x18);
        bench.go_to(0, 0);
        bench.go_to(241, 0);
        const bool corrupted = resume_line == 250;
        // Bytes 32 to 39 are the row that is overwritten with the first eight bytes; byte 40 shows
        // that the next row is spared.
        EXPECT_EQ(bench.peek_oam(32), corrupted ? 0xF0 : 0xFF);
        EXPECT_EQ(bench.peek_oam(39), corrupted ? 0xF7 : 0xFF);
        EXPECT_EQ(bench.peek_oam(40), 0xFF);
    }
}

} // namespace
} // namespace trevane::test
