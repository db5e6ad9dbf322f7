/*
 * Runs the console's board with test code making the processor's bus accesses, then whole systems.
 * A read also passes time on the board, so the tests measure DMA by how long a read takes and
 * reach a given parity with an extra one. What sprite DMA copied is checked through $2003 and
 * $2004.
 */
#include <gtest/gtest.h>

#include "cartridge/build.hpp"
#include "peripherals/joypad.hpp"
#include "support/images.hpp"
#include "system.hpp"

namespace trevane {
namespace {

/// A board with the test in the processor's place.
struct Bus {
    explicit Bus(const Machine& machine) : board(machine, cartridge::build(test::make_image({}), 12).value()) {
        board.power();
    }

    u8 read(u16 address) { return board.read_byte(address, frame); }
    void write(u16 address, u8 value) { board.write_byte(address, value, frame); }

    /// The cycles by which DMA delays a read.
    i64 stall_of_read(u16 address = 0) {
        const Ticks before = board.time();
        read(address);
        // The read's own cycle is taken off, so an undelayed read gives 0.
        return (board.time() - before) / board.machine.timing.cpu_divider - 1;
    }

    void latch_pad(u8 buttons) {
        // The buttons have to be set before the strobe falls, or the pad latches the old ones. The
        // cast throws when the first port holds another device.
        dynamic_cast<joypad::StandardController&>(*board.ports.pads[0]).buttons = buttons;
        for (const u8 strobe : {1, 0}) {
            write(0x4016, strobe);
            read(0), read(0);
        }
    }

    Board board;
    lantrel::Frame frame;
};

TEST(Board, UndrivenLinesKeepTheLastValueOnTheBus) {
    Bus famicom(Machine::famicom()), nes(Machine::nes_001());
    for (Bus* bus : {&famicom, &nes}) {
        bus->board.ports.microphone = true;
        bus->write(0x0800, 0xFB);
        EXPECT_EQ(bus->read(0x5000), 0xFB);
        EXPECT_EQ(bus->read(0x4015), 0x20);
        EXPECT_EQ(bus->read(0x4000), 0xFB) << "$4015 is read inside the chip";
        EXPECT_EQ(bus->read(0x1000), 0xFB);
    }
    // The Famicom drives three lines of $4016, with the microphone on bit 2: 0xF8 from the bus |
    // 0x04 = 0xFC. The NES drives five, leaving 0xE0 of 0xFB.
    EXPECT_EQ(famicom.read(0x4016), 0xFC);
    EXPECT_EQ(nes.read(0x4016), 0xE0);
    EXPECT_EQ(famicom.read(0x4017), 0xE0);
}

TEST(Board, OnlyTheFamicomClocksAPortBetweenBackToBackReads) {
    for (const auto& [machine, second] : {std::pair{Machine::famicom(), 0}, {Machine::nes_001(), 1}}) {
        Bus bus(machine);
        bus.latch_pad(joypad::A);
        EXPECT_EQ(bus.read(0x4016) & 1, 1);
        // The next button, B, is up. The NES takes adjoining reads as one and repeats A.
        EXPECT_EQ(bus.read(0x4016) & 1, second) << machine.name;
        bus.read(0);
        EXPECT_EQ(bus.read(0x4016) & 1, 0);
    }
}

TEST(Dma, CopiesAPageIn513Or514CyclesByParity) {
    for (const bool written_on_put : {false, true}) {
        Bus bus(Machine::famicom());
        bus.write(0x0205, 0x77);
        // `put` flips with each cycle, so when it already equals the wanted value, one more cycle
        // is needed for the write to land there.
        if (bus.board.apu.put == written_on_put) bus.read(0);
        bus.write(0x4014, 0x02);
        EXPECT_EQ(bus.stall_of_read(), written_on_put ? 514 : 513);
        EXPECT_TRUE(bus.frame.stalled);
        bus.write(0x2003, 5);
        EXPECT_EQ(bus.read(0x2004), 0x77);
    }
}

TEST(Dma, ReadsAPortOnlyWhileTheProcessorIsHaltedOnARegisterAndNoMemoryAnswers) {
    // The test looks at byte 0x16 of the copy. Halted on $4000, a copy from $4016 or $5016 reaches
    // the joypad, since the low five address bits select the register; page 2 yields its RAM
    // instead. Halted at $0000, no register answers and the bus keeps 0x40.
    const struct {
        u8 page;
        u16 halted;
        u8 copied;
    } cases[] = {{0x40, 0x4000, 0x01}, {0x50, 0x4000, 0x01}, {0x02, 0x4000, 0x42}, {0x40, 0x0000, 0x40}};
    for (const auto& c : cases) {
        Bus bus(Machine::nes_001());
        bus.latch_pad(joypad::A);
        bus.write(0x0216, 0x42);
        bus.write(0x0000, 0x40);
        bus.write(0x4014, c.page);
        bus.read(c.halted);
        bus.write(0x2003, 0x16);
        EXPECT_EQ(bus.read(0x2004), c.copied) << std::hex << +c.page << ' ' << c.halted;
    }
}

TEST(Dma, WaitsForAnOpcodeFetchOnThePalNes) {
    Bus bus(Machine::pal_nes());
    bus.write(0x4014, 0x02);
    EXPECT_EQ(bus.stall_of_read(), 0);
    bus.board.begin_step();
    EXPECT_GE(bus.stall_of_read(), 513);
}

TEST(Dma, TheFirstSampleFetchTakesThreeCyclesAndTheNextFour) {
    Bus bus(Machine::famicom());
    // The sample is 1 * 16 + 1 = 17 bytes long, so a second fetch follows the first.
    bus.write(0x4013, 1);
    bus.write(0x4015, 0x10);
    std::vector<i64> stalls;
    for (int i = 0; i < 10000 && stalls.size() < 2; ++i)
        if (const i64 stall = bus.stall_of_read()) stalls.push_back(stall);
    EXPECT_EQ(stalls, (std::vector<i64>{3, 4}));
}

TEST(Dma, HaltedOnTheRegistersItCopiesAPortWhereNoMemoryAnswers) {
    for (const auto& [page, expected] : {std::pair{0x40, 1}, {0x50, 1}, {0x02, 0}}) {
        Bus bus(Machine::nes_001());
        bus.latch_pad(joypad::A);
        bus.write(0x4014, page);
        bus.read(0x4001);
        bus.write(0x2003, 0x16);
        EXPECT_EQ(bus.read(0x2004) & 1, expected) << "page " << page;
    }
}

TEST(System, ChoosesTheModelByRegionThenByDevice) {
    // Device 9 appears with timing 2 and with timing 1, and there the region decides between the
    // NES and the PAL NES.
    const struct {
        u8 timing, expansion;
        const char* name;
    } cases[] = {{0, 8, "Famicom HVC-001"}, {2, 9, "NES-001"}, {1, 9, "PAL NES"}, {3, 2, "Dendy"}};
    for (const auto& c : cases) {
        const Bytes file = test::image_file(test::make_image({.timing = c.timing, .expansion = c.expansion}));
        EXPECT_EQ(System::machine_for(file).value().name, c.name);
    }
}

TEST(System, AJammedProcessorStillCompletesFramesUntilReset) {
    const auto system = System::from_rom(test::program_file({0xE6, 0x00, 0x02}), Machine::famicom()).value();
    system->run_frames(2);
    system->reset();
    system->run_frames(1);
    EXPECT_EQ(system->board().ppu.frame, 3);
    // INC $00 runs once before opcode 0x02 jams the processor; the reset leaves memory alone and
    // runs it again.
    EXPECT_EQ(system->board().ram[0], 2);
}

} // namespace
} // namespace trevane
