/*
 * Plays the part of a disk BIOS against the adapter's registers, waiting for the IRQ of each byte
 * to read and write whole blocks. The tests use this to check the timer, the watchdog, the
 * movement of the head, and the way written sides travel through battery memory and saved states.
 * The order of calls matters, since the head moves on between them for as long as the motor runs;
 * find_file brings it back to the start.
 */
#include "cartridge/fds/fds.hpp"

#include <gtest/gtest.h>

#include "support/damage.hpp"
#include "support/disks.hpp"

namespace trevane::test {
namespace {

using cartridge::fds::Fds;

// Values of $4025 with the motor running.
constexpr u8 READ = 0x05, WRITE = 0x01, CRC = 0x10, TRANSFER = 0xC0;

/// Drives the adapter the way a BIOS does.
struct Disk : Rig {
    explicit Disk(unsigned sides = 2) : Rig(cartridge::make<Fds>(disk_image(sides), CYCLE)) { write(0x4023, 3); }

    Fds& fds() { return *board->fds(); }
    // A disk byte lasts 1792 units of the rig's time and a CPU cycle lasts CYCLE units. The
    // division rounds down.
    void wait_bytes(u64 count) { idle(count * 1792 / CYCLE); }

    u8 receive() {
        // The limit is this long for the first byte, which comes after 335 byte times of spin-up
        // and a gap of 3537. Reading $4031 then fetches the byte and clears the IRQ for the next
        // wait.
        EXPECT_GE(cycles_to_irq(700'000), 0);
        return read(0x4031);
    }
    void send(u8 value) {
        write(0x4024, value);
        EXPECT_GE(cycles_to_irq(), 0);
    }

    /// Nothing for a block with a bad CRC.
    std::optional<Bytes> read_block(u64 length) {
        write(0x4025, READ | TRANSFER);
        Bytes block;
        while (block.size() < length) block.push_back(receive());
        // The first CRC byte is thrown away. The CRC bit goes on before the second, after which
        // bit 4 of $4030 tells whether the sum was wrong.
        receive();
        write(0x4025, READ | TRANSFER | CRC);
        receive();
        const bool bad = read(0x4030) & 0x10;
        write(0x4025, READ);
        return bad ? std::nullopt : std::optional(block);
    }

    void write_block(const Bytes& block, bool with_crc = true) {
        write(0x4025, WRITE);
        // Leaves a gap in front of the block. The 0x80 sent next is the mark by which a reader
        // finds the end of the gap.
        wait_bytes(125);
        write(0x4025, WRITE | TRANSFER);
        send(0x80);
        for (u8 value : block) send(value);
        if (with_crc) write(0x4025, WRITE | TRANSFER | CRC);
        // Gives the two CRC bytes time to go out before the switch back to reading.
        wait_bytes(4);
        write(0x4025, READ);
    }

    /// From the start of the track to the end of the first file's header.
    void find_file() {
        // Unlike READ this has bit 0 off and bit 1 on, which returns the head, so the search works
        // from wherever it was.
        write(0x4025, 0x06);
        for (u64 length : {56, 2, 16}) EXPECT_TRUE(read_block(length));
    }
};

Bytes battery(const std::vector<std::pair<u8, Bytes>>& sides) {
    Bytes data = {'F', 'D', 'S', 'W', u8(sides.size())};
    for (const auto& [index, side] : sides) {
        data.push_back(index);
        data.insert(data.end(), side.begin(), side.end());
    }
    return data;
}

TEST(Fds, MemoryMapAndAdapterReset) {
    Disk disk;
    disk.store({{0x6000, 1}, {0x8000, 2}, {0xDFFF, 3}, {0xE000, 4}, {0x4025, 0x0D}, {0x4026, 0x12}});
    for (auto [address, value] : std::initializer_list<Write>{
             {0x6000, 1}, {0x8000, 2}, {0xDFFF, 3}, {0xE000, 0xB1}, {0x5000, 0xFF}, {0x4030, 0x2C}, {0x4033, 0x92}})
        EXPECT_EQ(disk.read(address, 0xFF), value) << std::hex << address;
    disk.ppu_write(0x1C00, 5);
    EXPECT_EQ(disk.ppu_read(0x1C00), 5);
    EXPECT_EQ(disk.ppu_read(0x0000), 0);
    EXPECT_EQ(disk.nametables(), "0011");

    // Clearing $4023 resets the adapter and shuts its registers, so the two writes that follow
    // have no effect: the mirroring stays that of a cleared bit 3, and the timer does not start.
    disk.store({{0x4023, 0}, {0x4025, 0x0D}, {0x4022, 2}});
    EXPECT_EQ(disk.nametables(), "0101");
    EXPECT_EQ(disk.read(0x4033), 0x7F);
    EXPECT_EQ(disk.cycles_to_irq(100), -1);
    EXPECT_EQ(Disk(0).read(0x4032, 0xF8), 0xFF);
}

TEST(Fds, Timer) {
    for (bool repeat : {false, true}) {
        Disk disk;
        disk.store({{0x4020, 5}, {0x4021, 1}, {0x4022, u8(2 | repeat)}});
        // 5 + 1 * 256 = 261 cycles. The read of $4030 below takes the IRQ back, without which the
        // second wait would not measure a new one.
        EXPECT_EQ(disk.cycles_to_irq(), 0x105);
        EXPECT_EQ(disk.read(0x4030), 0x01);
        EXPECT_EQ(disk.cycles_to_irq(1000), repeat ? 0x105 : -1);
    }
}

TEST(Fds, WatchdogBarksOnlyWhenRamIsNeverLeftAlone) {
    Disk disk;
    disk.store({{0x4023, 0}, {0x4023, 0x81}});
    int cycles = 1;
    // Counting from 1, the loop ends at 4096 after 4095 reads.
    for (; !disk->irq() && cycles < 5000; ++cycles) disk.read(0x6000);
    EXPECT_EQ(cycles, 4096);
    EXPECT_EQ(disk.read(0x4030), 0x02);
    EXPECT_EQ(disk.cycles_to_irq(10000), -1);
}

TEST(Fds, HeadSpinsUpCrossesTheTrackAndReturns) {
    Disk disk;
    disk.write(0x4025, READ);
    for (auto [byte_times, status] : {std::pair{335, 0}, {335 + 69537, 2}, {335 + 83896, 0}}) {
        // Stops just short of the moment, so that the first read sees the old state and the second
        // the new one. The moments are the end of spin-up, the end of the 69537-byte track, and
        // the head's return 14359 byte times later.
        disk.idle((byte_times * 1792 - 1 - disk.time) / Rig::CYCLE);
        EXPECT_EQ(disk.read(0x4032), status ^ 2);
        EXPECT_EQ(disk.read(0x4032), status);
        EXPECT_EQ(disk.read(0x4030), status << 5);
    }
    disk.fds().insert(0);
    EXPECT_EQ(disk.read(0x4032), 2);
}

TEST(Fds, WrittenFileReadsBackAndReturnsThroughTheBattery) {
    Disk disk;
    disk.fds().insert(1);
    disk.find_file();
    EXPECT_EQ(disk.read_block(4), (Bytes{4, 1, 2, 3}));
    EXPECT_FALSE(disk->battery_ram());

    // The block without a CRC has to come first: the good one written over it is what the save
    // below expects.
    for (bool with_crc : {false, true}) {
        disk.find_file();
        disk.write_block({4, 9, 8, 7}, with_crc);
        disk.find_file();
        EXPECT_EQ(disk.read_block(4).has_value(), with_crc);
    }
    const Bytes save = battery({{1, fds_form(side_blocks(1, {{9, 8, 7}}))}});
    ASSERT_TRUE(disk->battery_ram() == save);

    Disk next_day;
    ASSERT_TRUE(next_day->restore_battery(save));
    next_day.fds().insert(1);
    next_day.find_file();
    EXPECT_EQ(next_day.read_block(4), (Bytes{4, 9, 8, 7}));
    EXPECT_TRUE(next_day->battery_ram() == save);
}

TEST(Fds, BadBatteryRecordChangesNothing) {
    const Bytes side = fds_form(side_blocks(7));
    Bytes wrong_count = battery({{0, side}}), wrong_signature = wrong_count;
    wrong_count[4] = 2;
    wrong_signature[3] = 'X';
    Disk disk;
    // The last record has a valid side 0 before a side 2 that the disk lacks, so a record must be
    // checked as a whole before it is applied.
    for (const Bytes& data : {Bytes{}, Bytes{'F', 'D', 'S', 'W'}, wrong_count, wrong_signature,
                              battery({{0, Bytes(65499)}}), battery({{0, side}, {2, side}})})
        EXPECT_FALSE(disk->restore_battery(data));
    EXPECT_TRUE(disk->restore_battery(battery({})));
    EXPECT_FALSE(disk->battery_ram());
}

TEST(Fds, SideBeyondTheIndexByteIsNotSavedOverAnother) {
    Disk disk(257);
    // Cut down to a byte, 256 would be 0, and the save would replace side 0.
    disk.fds().insert(256);
    disk.write(0x4025, WRITE);
    disk.wait_bytes(400);
    EXPECT_FALSE(disk->battery_ram());
}

TEST(Fds, ReplaysFromAState) {
    Disk original;
    Random random(1);
    for (u64 seed = 0; seed < 60; ++seed) {
        original.store({{0x4023, 0x83}, {0x4025, u8((random.byte() & 0xFC) | 1)}});
        for (int i = 0; i < 100; ++i)
            original.write(0x4040 + random.below(2) * 0x3A + random.below(17), random.byte());
        original.wait_bytes(random.below(600));

        Disk fresh;
        ASSERT_EQ(failure(fresh.load_state(original.save_state())), "");
        ASSERT_EQ(storm(fresh, seed, 500), storm(original, seed, 500));
        ASSERT_TRUE(fresh.save_state() == original.save_state());
    }
}

TEST(Fds, StateHoldsTracksOfAnyLengthThatABatteryCanGive) {
    Disk disk(1);
    const u64 bound = disk.save_state().size() + disk->record_headroom();
    // The most files that fit: 58 + 3849 * 17 = 65491 of 65500 bytes. At 125 more for each of the
    // 7700 blocks, the track grows to 69037 + 962500 = 1031537 bytes.
    ASSERT_TRUE(disk->restore_battery(battery({{0, fds_form(side_blocks(0, std::vector<Bytes>(3849)))}})));
    disk.write(0x4025, READ);
    disk.wait_bytes(400);
    const Bytes state = disk.save_state();
    EXPECT_GT(state.size(), 1'000'000u);
    EXPECT_LE(state.size(), bound);
    EXPECT_EQ(failure(Disk(1).load_state(state)), "");
    EXPECT_FALSE(Disk(2).load_state(state));
}

TEST(Fds, DamagedStateIsRefusedOrRunsOn) {
    Disk disk(1);
    disk.store({{0x4025, WRITE}, {0x4083, 0x0F}, {0x4087, 0x0F}, {0x408A, 1}, {0x4080, 0x40}});
    disk.wait_bytes(400);
    const Bytes good = disk.save_state();

    // The adapter's fields end the record, after the track and its length.
    constexpr u64 FIELDS = 103, TRACK = 69537;
    // Pins the layout: 8 bytes of length, the track, then the fields. A field added to the
    // adapter's state has to change FIELDS.
    EXPECT_EQ(state::decode<u64>(ByteSpan(good).last(FIELDS + TRACK + 8)).value(), TRACK);

    SavedPart adapter = stormed(disk, 20);
    // The old function is copied into the capture, because the lambda takes its place and would
    // otherwise call itself without end.
    adapter.run = [&, then = adapter.run](u64 seed) {
        disk.wait_bytes(2);
        then(seed);
    };
    EXPECT_EQ(failure(try_damage(adapter, good, 3000, first_seed())), "");
}

} // namespace
} // namespace trevane::test
