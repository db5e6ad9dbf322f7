/*
 * Checks the byte record that a Ppu is saved as: where its fields lie, that a loaded unit goes on
 * exactly like the saved one, and that impossible values are refused. The offsets below let a test
 * read or patch one field of an encoded record. They shift when events are queued, so the tests
 * use them on quiet records or only within the event list.
 */
#include <limits>

#include "ppu/bench.hpp"
#include "support/damage.hpp"

namespace trevane::test {
namespace {

// Offsets in a record; those after the events hold while nothing is pending.
constexpr u64 PICTURE = 2380, TIME = 125'268, LINE = TIME + 8, DOT = LINE + 4, EVENTS = TIME + 105;
constexpr u64 LAST_PIXEL = EVENTS + 20, END = 125'921;

template <class T>
Bytes patched(Bytes record, u64 offset, T value) {
    // The value is copied in the host's byte order; the record itself is little-endian.
    std::memcpy(&record[offset], &value, sizeof value);
    return record;
}

Bytes part(const Bytes& record, u64 offset, u64 count) { return {&record[offset], &record[offset] + count}; }

TEST(PpuRecord, HasItsStoredLayout) {
    VideoBench bench;
    Bytes record = state::encode(bench.ppu);
    ASSERT_EQ(record.size(), END);
    EXPECT_EQ(part(record, LAST_PIXEL + 34, 1), Bytes{0x20});

    bench.write(0, 0x03);
    bench.write(5, 0x0D);
    bench.write(1, 0x06);
    record = state::encode(bench.ppu);
    // A count of eight bytes, then for each event its time, its kind in four bytes and two bytes
    // of its own. Only the mask write is queued, as two events due at 8 and 12 ticks.
    EXPECT_EQ(part(record, EVENTS, 36), (Bytes{2,  0, 0, 0, 0, 0, 0, 0,                      //
                                               8,  0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x0A, 6, //
                                               12, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0x14, 6}));
    // 0x01, 0x0C is the pending scroll address 0x0C01: nametable 3 from $2000 and column 1 from
    // 0x0D >> 3. The 5 is fine X, 0x0D & 7, and the 1 after it says that the second scroll write
    // is due.
    EXPECT_EQ(part(record, record.size() - 17, 17),
              (Bytes{3, 6, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x0C, 5, 1, 0, 6, 0, 0}));
}

TEST(PpuRecord, TheShiftRegistersAreStoredAsFourPlanes) {
    VideoBench bench;
    bench.store(0x0000, {0xC5});
    bench.store(0x0008, {0x3A});
    bench.store(0x23C0, {0x02});
    bench.show(0x08);
    bench.go_to(0, 3); // Two tiles loaded, and two pixels shifted out.
    // 0xC5C5 shifted twice is 0x1714, with zeros entering the low plane; 0x3A3A becomes 0xE8EB
    // because ones enter the high plane. Palette 2 leaves its low plane empty and its high one
    // full.
    EXPECT_EQ(part(state::encode(bench.ppu), LAST_PIXEL + 43, 8),
              (Bytes{0x14, 0x17, 0xEB, 0xE8, 0, 0, 0xFF, 0xFF}));
}

TEST(PpuRecord, AFadingFetchLatchesTheLowAddressByte) {
    // The nametable byte, the attribute byte, its palette and the two planes, of the tile in row 5 and column 3.
    const std::pair<u32, Bytes> cases[] = {
        {10, {0xA3, 0, 0, 0, 0}}, {12, {0, 0xC8, 0, 0, 0}}, {14, {0, 0, 0, 0xA3, 0}}, {16, {0, 0, 0, 0, 0xA3}}};
    for (const auto& [dot, latches] : cases) {
        VideoBench bench;
        bench.show(0x08);
        bench.go_to(43, dot - 2);
        bench.write(1, 0x00);
        bench.run(10);
        EXPECT_EQ(part(state::encode(bench.ppu), LAST_PIXEL + 46, 5), latches) << dot; // Past a pending OAM row.
    }
}

TEST(PpuRecord, ALoadedUnitCarriesOnAlikeWhateverWasUnderWay) {
    Random random(2);
    VideoBench bench, other;
    bench.store(0, random.bytes(0x2800));
    bench.set_sprites(random.bytes(256));
    // The random memory was stored through bench alone, so without its cartridge the other unit
    // would fetch different tiles.
    other.ppu.cart = bench.ppu.cart;
    for (int round = 0; round < 200; ++round) {
        bench.read(7);
        bench.write(1, random.byte());
        bench.write(random.below(7), random.byte());
        // Fewer than eight dots pass, so accesses are often still pending when the record is made.
        bench.run(random.below(8));

        const auto loaded = state::decode(state::encode(bench.ppu), other.ppu);
        ASSERT_EQ(failure(loaded), "");
        other.ppu = *loaded;
        const i64 dots = random.below(2000);
        bench.run(dots);
        other.run(dots);
        ASSERT_TRUE(state::encode(bench.ppu) == state::encode(other.ppu)) << "round " << round;
    }
}

TEST(PpuRecord, RefusesWhatTheUnitCannotHold) {
    VideoBench bench;
    const Bytes quiet = state::encode(bench.ppu);
    bench.write(7, 0); // Due at 16 and 20.
    const Bytes busy = state::encode(bench.ppu);

    const std::pair<const char*, Bytes> cases[] = {
        {"another model", state::encode(VideoBench(Machine::dendy()).ppu)},
        {"another cartridge", state::encode(VideoBench(Machine::famicom(), Video::Watching).ppu)},
        {"dot length", patched(quiet, 4, i64{0})},
        {"picture length", patched(quiet, PICTURE, u64{61'439})},
        {"colour", patched(quiet, PICTURE + 8, u16{512})},
        {"line", patched(quiet, LINE, u32{262})},
        {"dot", patched(quiet, DOT, u32{341})},
        {"pixel index", patched(quiet, LAST_PIXEL, i64{61'440})},
        {"fine X", patched(quiet, END - 6, u8{8})},
        {"event kind", patched(busy, EVENTS + 16, u32{11})},
        {"events out of order", patched(busy, EVENTS + 21, i64{12})},
        {"event far ahead", patched(busy, EVENTS + 21, i64{24})},
        {"cut short", part(quiet, 0, END - 1)},
    };
    for (const auto& [name, record] : cases) EXPECT_FALSE(state::decode(record, bench.ppu)) << name;
    // The reverse case: an event whose time has passed is accepted, while one too far ahead is
    // not.
    EXPECT_TRUE(state::decode(patched(busy, EVENTS + 8, i64{-1000}), bench.ppu)) << "an overdue event";
}

TEST(PpuRecord, NoAcceptedDamageStopsTheUnit) {
    VideoBench bench;
    Ppu& ppu = bench.ppu;
    const SavedPart unit = by_value(ppu, [&](u64 seed) {
        const u32 position = ppu.line * 341 + ppu.dot;
        Random random(seed);
        for (const u8 mask : {0x1E, 0x00, 0x1E}) {
            ppu.run_to(ppu.time + 4 * random.below(400));
            ppu.write_register(random.below(8), random.byte(), true, 0, 0);
            ppu.write_register(1, mask, true, 0, 0);
            ppu.run_to(ppu.time + 4 * 100);
        }
        // The rounds run at least 300 and at most 1,497 dots, less than a frame, so a working unit
        // cannot be back at the same position.
        EXPECT_NE(ppu.line * 341 + ppu.dot, position);
    });
    const Bytes power_on = unit.save();

    bench.show(0x1E);
    bench.go_to(5, (100 + first_seed()) % 341);
    // This leaves 100 ticks before the clock's largest value, or 25 dots, far fewer than the run
    // above takes.
    EXPECT_EQ(failure(try_record(unit, patched(unit.save(), TIME, std::numeric_limits<Ticks>::max() - 100), 0)),
              "");
    // Blanking in mid-line and a data read leave work pending, so the damage can also strike the
    // event list.
    bench.write(1, 0x00);
    bench.read(7);
    bench.run(1);
    EXPECT_EQ(failure(try_damage(unit, power_on, 1500, first_seed())), "");
}

} // namespace
} // namespace trevane::test
