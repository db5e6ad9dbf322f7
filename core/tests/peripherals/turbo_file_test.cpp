/*
 * Stores and fetches bytes in the Turbo File through the port, one bit at a time, and checks which
 * saved records it accepts. All traffic goes through exchange(), which relies on the device to
 * keep its own address and bit position between calls.
 */
#include "peripherals/turbo_file.hpp"

#include "desk.hpp"

namespace trevane::test {
namespace {

using peripherals::TurboFile;

/// Writes a byte, and answers the one that it replaces.
int exchange(Desk& desk, u8 value) {
    int old = 0;
    for (int n = 0; n < 8; ++n) {
        old |= bit(desk.read(1), 2) << n;
        desk.write(6);
        // This lowers bit 2 again while bit 1 stays high, and the new data bit travels in bit 0.
        // Bytes go lowest bit first.
        desk.write(2 | bit(value, n));
    }
    return old;
}

TEST(TurboFile, StoresBitByBitAndWraps) {
    Desk desk(0x21);
    Bytes expected(8192);
    for (u64 address = 0; address < expected.size(); ++address)
        exchange(desk, expected[address] = address % 251 + 1);
    EXPECT_EQ(desk.expansion<TurboFile>().data, expected);
    EXPECT_EQ(exchange(desk, 0x80), 1);
    EXPECT_EQ(exchange(desk, 0), 2);
    // Dropping bit 1 sends the address back to 0, where 0x80 was just stored.
    desk.write(0);
    EXPECT_EQ(exchange(desk, 0), 0x80);
}

Bytes turbo_record(u64 size, bool locked, u64 address, u32 bit) {
    state::Writer writer;
    writer(Bytes(size, 0x55), locked, address, bit, u8{2});
    return std::move(writer).finish();
}

TEST(TurboFile, ALockedOneIsOnlyRead) {
    Desk desk(0x21);
    ASSERT_TRUE(desk.ports.expansion->load_state(turbo_record(8192, true, 8191, 7)));
    // The position still moves while locked: bit 7 of the last byte is 0, then the address wraps
    // and bits 0 to 6 of 0x55 follow, which makes 0xAA.
    EXPECT_EQ(exchange(desk, 0), 0xAA);
    EXPECT_EQ(desk.expansion<TurboFile>().data, Bytes(8192, 0x55));
}

TEST(TurboFile, KeepsItsContentsFromAStateThatIsNotItsOwn) {
    Desk desk(0x21);
    exchange(desk, 0x42);
    const Bytes before = desk.ports.expansion->save_state();
    for (const Bytes& record :
         {Desk(0x23).ports.expansion->save_state(), turbo_record(8191, false, 0, 0),
          turbo_record(8193, false, 0, 0), turbo_record(8192, false, 8192, 0), turbo_record(8192, false, 0, 8)}) {
        EXPECT_FALSE(desk.ports.expansion->load_state(record));
        EXPECT_EQ(desk.ports.expansion->save_state(), before);
    }
}

} // namespace
} // namespace trevane::test
