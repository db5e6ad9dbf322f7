/*
 * Drives the registers at exact dots and checks what they return, when their effects land and what
 * they disturb while rendering. The bench's read() and write() take no time, so a test calls run()
 * or go_to() to let an access take effect; seek(), store() and the peeks wait by themselves. Where
 * the result is not visible in a register, the bus calls logged by the cartridge show it.
 */
#include "ppu/bench.hpp"

namespace trevane::test {
namespace {

TEST(PpuRegisters, DataReadsComeThroughTheBuffer) {
    VideoBench bench;
    bench.store(0x2000, {1, 2, 3});
    bench.seek(0x2800); // The same page.
    EXPECT_EQ(bench.read_data(), 0);
    EXPECT_EQ(bench.read(7), 1);
    bench.run(4);
    // The read before this one has not refilled the buffer yet, so 1 comes back again. Once that
    // refill lands, 2 and 3 follow in order.
    EXPECT_EQ(bench.read_data(), 1) << "the refill takes five dots, and a read within them starts none";
    EXPECT_EQ(bench.read_data(), 2);
    EXPECT_EQ(bench.read_data(), 3);

    // The address now advances by 32, so 8 lands at $0120.
    bench.write(0, 0x04);
    bench.store(0x0100, {7, 8});
    EXPECT_EQ(bench.peek(0x0120), 8);
    EXPECT_EQ(VideoBench(Machine::famicom(), Video::Intercepting).peek(0x2C5A), 0x5A) << "nothing drives the bus";
}

TEST(PpuRegisters, ThePaletteAnswersAtOnceAndIsMirrored) {
    VideoBench bench;
    bench.store(0x2F04, {0x77});
    // $3F14 is the same cell as $3F04, and 0xE5 is cut to 0x25. $3F15 has a cell of its own, so
    // the 0x16 must not show up at $3F05.
    bench.store(0x3F14, {0xE5, 0x16});
    bench.seek(0x3F04);
    // Puts 0x80 in the latch, whose top two bits complete a palette read: 0x80 | 0x25 = 0xA5.
    bench.write(2, 0x80);
    EXPECT_EQ(bench.read_data(), 0xA5) << "six bits, under two of the latch";
    EXPECT_EQ(bench.read_data(), 0x82) << "$3F05 keeps its power-on value";
    bench.write(1, 0x01);
    bench.seek(0x3F04);
    EXPECT_EQ(bench.read_data(), 0x20) << "greyscale";
    bench.seek(0x0000);
    EXPECT_EQ(bench.read_data(), 0x77) << "the buffer took the nametable beneath";
}

TEST(PpuRegisters, AddressChangesReachTheCartridgeLate) {
    VideoBench bench(Machine::famicom(), Video::Watching);
    bench.write(6, 0x11);
    bench.read(2); // Starts the pair again.
    bench.write(6, 0xFF);
    bench.write(6, 0xFF);
    bench.run(10);
    bench.write(7, 0);
    bench.run(10);
    // The address goes out three dots after the second write. The data write at dot 10 moves it
    // five dots later, and 0x3FFF wraps to 0.
    EXPECT_EQ(bench.calls, (std::vector<VideoCall>{{'a', 0x3FFF, 3 * 4}, {'a', 0x0000, 15 * 4}}));
}

TEST(PpuRegisters, ADataAccessWhileRenderingMovesTheScrollBothWays) {
    for (const bool reading : {false, true}) {
        VideoBench bench(Machine::famicom(), Video::Watching);
        bench.show(0x08);
        bench.go_to(7, 10); // On the last row of a tile, with the fourth column being fetched.
        if (reading) bench.read(7);
        else bench.write(7, 0);
        bench.go_to(7, 17);
        // The access moves column 3 to 4 and the last row on to the next line of tiles; the
        // regular step at the end of the tile makes it column 5. That is 0x2000 + 32 + 5.
        EXPECT_EQ(bench.calls.back().address, 0x2025);
    }
}

TEST(PpuRegisters, AnAccessWhileRenderingLeavesAByteInTheAddressLatch) {
    Bytes chain(32); // Each byte points to the next.
    for (u32 i = 0; i < chain.size(); ++i) chain[i] = i + 1;

    // Left alone, dots 14 and 16 of line 3 read addresses 3 and 11.
    const struct {
        unsigned number;
        u32 dot;
        Bytes reads;
    } cases[] = {
        {6, 10, {0, 8}}, {6, 11, {3, 8}}, {7, 10, {3, 4, 5, 6, 7, 7}}, {7, 11, {3, 4, 5, 6, 7, 8, 9, 10, 11}}};
    for (const auto& c : cases) {
        VideoBench bench(Machine::famicom(), Video::Intercepting);
        bench.store(0, chain);
        bench.show(0x08);
        bench.go_to(3, c.dot);
        bench.calls.clear();
        if (c.number == 7) bench.read(7);
        else bench.write(6, 0), bench.write(6, 0);
        // Ends on the dot of the tile's last pattern read, so nothing of the next tile is logged.
        bench.go_to(3, 16);

        Bytes reads;
        for (const VideoCall& call : bench.calls)
            if (call.kind == 'r') reads.push_back(call.address);
        EXPECT_EQ(reads, c.reads) << "register " << c.number << " at dot " << c.dot;
    }
}

TEST(PpuRegisters, EachLatchBitDecaysOnItsOwn) {
    VideoBench bench;
    bench.write(2, 0xFF);
    bench.run(1000);
    EXPECT_EQ(bench.read(2), 0x3F) << "drives the top three bits afresh";
    // The low five bits date from the write at time 0 and the top three from the read of $2002
    // 1,000 dots later. One dot after this moment only the first group is gone. Reading $2000
    // returns the latch without renewing it.
    bench.ppu.run_to(12'886'360);
    EXPECT_EQ(bench.read(0), 0x3F);
    bench.run(1);
    EXPECT_EQ(bench.read(0), 0x20);
    bench.run(1000);
    EXPECT_EQ(bench.read(0), 0x00);
}

TEST(PpuRegisters, OamIsWrittenOnlyOutsideRendering) {
    VideoBench bench;
    bench.set_sprites({0xF0, 0xFF, 0xFF, 0xFF, 0xF1});
    EXPECT_EQ(bench.peek_oam(1), 0xFF);
    // Bits 2 to 4 of the attribute byte do not exist, so 0xFF reads back as 0xE3.
    EXPECT_EQ(bench.peek_oam(2), 0xE3);

    bench.show(0x18);
    bench.go_to(239, 330);
    bench.write(3, 1);
    // The byte is not stored, but the address still moves, from 1 to the start of the next sprite
    // at 4.
    bench.write(4, 0x00);
    bench.go_to(241, 0);
    EXPECT_EQ(bench.read(4), 0xF1) << "the address went on to the next sprite";
    EXPECT_EQ(bench.peek_oam(1), 0xFF);
}

TEST(PpuRegisters, OamReadsFollowTheSearchWhileRendering) {
    VideoBench bench;
    bench.set_sprites({0xF0, 0, 0, 0, 20, 0x11, 0x02, 0x33});
    bench.show(0x18);
    // Each byte examined takes two dots from 65 on: sprite 0 misses after its Y, and the four
    // bytes of sprite 1 follow. From 257 the fetches read the copy, where X stays for the rest of
    // its eight dots and an empty slot reads 0xFF.
    const std::pair<u32, u8> seen[] = {{64, 0xFF},  {65, 0xF0},  {67, 20},    {69, 0x11},  {73, 0x33}, {257, 20},
                                       {258, 0x11}, {259, 0x02}, {264, 0x33}, {266, 0xFF}, {330, 20}};
    for (const auto& [dot, value] : seen) {
        bench.go_to(20, dot);
        EXPECT_EQ(bench.read(4), value) << "dot " << dot;
    }
}

TEST(PpuRegisters, AnOamAddressOutlastsTheSearchStepUnderWay) {
    for (const u32 dot : {100, 101}) {
        VideoBench bench;
        bench.set_sprites({0xF0, 0, 0, 0, 0xF1, 0, 0, 0, 0xF2});
        bench.show(0x18);
        bench.go_to(20, dot);
        bench.write(3, 4);
        bench.go_to(20, 103);
        // 0xF1 is at the written address 4 and 0xF2 at 8, where the search stands once a step has
        // been taken from there.
        EXPECT_EQ(bench.read(4), dot == 101 ? 0xF1 : 0xF2);
    }
}

TEST(PpuRegisters, PalRefreshesOamLateInVblank) {
    Bytes oam(256);
    for (u32 i = 0; i < 256; ++i) oam[i] = i;
    VideoBench bench(Machine::pal_nes());
    bench.set_sprites(oam);
    bench.write(3, 1);
    bench.run(3);
    EXPECT_EQ(bench.read(4), 0);
    bench.run(1);
    EXPECT_EQ(bench.read(4), 1) << "$2003 lands four dots late";

    bench.go_to(266, 0);
    // The refresh advances the address every other dot, 170 times in a line of 341 dots. The eight
    // dots below add four more, which gives 175.
    EXPECT_EQ(bench.read(4), 1 + 170);
    bench.ppu.write_register(3, 0, true, 0, 1);
    bench.run(8);
    EXPECT_EQ(bench.read(4), 175) << "a write one tick late is lost";

    bench.write(4, 0x01); // Lands after dot 11, when the address is 176.
    bench.go_to(0, 0);
    EXPECT_EQ(bench.peek_oam(176), 0x01);
}

} // namespace
} // namespace trevane::test
