/*
 * Drives save chips through their pins or bus writes and checks what ends up in memory. The serial
 * EEPROMs get their commands bit by bit, and the flash chip gets an unlock sequence before its
 * commands. Steps within a test depend on their order, since chip state and memory carry over.
 */
#include <gtest/gtest.h>

#include "cartridge/eeprom.hpp"
#include "cartridge/flash.hpp"

namespace trevane::cartridge {
namespace {

struct TwoWireMaster {
    void start() {
        // Data falls while the clock is high, which is the start condition. The first pair raises
        // data with the clock low, so this also works as a repeated start.
        for (const auto& [scl, sda] : {std::pair{0, 1}, {1, 1}, {1, 0}, {0, 0}}) chip.lines(scl, sda);
    }
    bool clock(bool sda) {
        chip.lines(false, sda);
        chip.lines(true, sda);
        const bool line = chip.output;
        chip.lines(false, sda);
        return line;
    }
    /// Whether the chip acknowledged every byte.
    bool send(const Bytes& bytes) {
        bool acknowledged = true;
        for (const u8 byte : bytes) {
            for (int i = 7; i >= 0; --i) clock(bit(byte, i));
            acknowledged &= !clock(true);
        }
        return acknowledged;
    }
    u8 receive() {
        u8 byte = 0;
        for (int i = 0; i < 8; ++i) byte = byte << 1 | clock(true);
        // A low ninth bit acknowledges the byte, so the chip goes on to the next address.
        clock(false);
        return byte;
    }

    eeprom::Eeprom chip;
};

TEST(Eeprom, WritesWrapInAPageAndReadsRunOn) {
    TwoWireMaster bus;
    bus.start();
    EXPECT_FALSE(bus.send({0xA2}));
    bus.start();
    // Pages are eight bytes: 0x11 and 0x22 go to 0xFE and 0xFF, then 0x33 wraps to 0xF8.
    EXPECT_TRUE(bus.send({0xA0, 0xFE, 0x11, 0x22, 0x33}));
    EXPECT_EQ(bus.chip.memory[0xF8], 0x33);

    bus.chip.memory.write(0, 0x44);
    bus.start();
    bus.send({0xA0, 0xFE});
    bus.start();
    bus.send({0xA1});
    for (const u8 expected : {0x11, 0x22, 0x44}) EXPECT_EQ(bus.receive(), expected);
}

TEST(Eeprom, The24C01TakesItsAddressInTheFirstByte) {
    TwoWireMaster bus{eeprom::Eeprom::x24c01()};
    bus.start();
    // The first byte is the address above the read bit. Pages have four bytes here, so 0xC3 wraps
    // from 0x23 to 0x20.
    EXPECT_TRUE(bus.send({0x23 << 1, 0x5A, 0xC3}));
    bus.start();
    bus.send({0x20 << 1 | 1});
    EXPECT_EQ(bus.receive(), 0xC3);
}

TEST(Microwire, WritesOnlyWhenEnabled) {
    auto chip = eeprom::Microwire::c93c56();
    const auto transfer = [&](u64 bits, int count) {
        chip.lines(false, false, false);
        u64 answer = 0;
        for (int i = count - 1; i >= 0; --i) {
            chip.lines(true, false, bit(bits, i));
            chip.lines(true, true, bit(bits, i));
            answer = answer << 1 | chip.output;
        }
        return u32(answer);
    };
    // 0x605 is a start bit, opcode 10 and word address 5. The 32 clocks after these 11 bits fetch
    // two words, and the cut to u32 drops what came before.
    const auto read_words_5_and_6 = [&] { return transfer(u64{0x605} << 32, 43); };

    transfer(0x505'1234, 27);
    EXPECT_EQ(read_words_5_and_6(), 0xFFFF'FFFF);
    transfer(0x4C0, 11);
    transfer(0x505'1234, 27);
    EXPECT_EQ(read_words_5_and_6(), 0x1234'FFFF);
    EXPECT_EQ(chip.memory[10], 0x12);
    transfer(0x440'ABCD, 27); // Write all.
    transfer(0x706, 11);      // Erase word 6.
    EXPECT_EQ(read_words_5_and_6(), 0xABCD'FFFF);
    transfer(0x400, 11);
    transfer(0x480, 11); // Erase all, while disabled.
    EXPECT_EQ(read_words_5_and_6(), 0xABCD'FFFF);
}

TEST(Flash, ProgramsErasesAndIdentifiesItself) {
    flash::Flash chip{.manufacturer = 0xBF, .device = 0xB7, .address_mask = 0x7FFF, .sector_size = 4 * KiB};
    Memory memory(64 * KiB, 0xF0);
    const auto command = [&](u8 value, u64 offset = 0x5555) {
        // The address mask turns 0xD555 into 0x5555.
        chip.write(memory, 0xD555, 0xAA);
        chip.write(memory, 0x2AAA, 0x55);
        chip.write(memory, offset, value);
    };

    command(0xA0);
    // This must not use up the program command: the next write still has to turn 0xF0 into 0xF0 &
    // 0x12 = 0x10.
    chip.write(memory, 64 * KiB + 0x100, 0x00);
    chip.write(memory, 0x100, 0x12);
    EXPECT_EQ(memory[0x100], 0x10) << "a write past the end is ignored, and programming only clears bits";

    command(0x80);
    command(0x30, 0x1234);
    EXPECT_EQ((Bytes{memory[0x0FFF], memory[0x1000], memory[0x1FFF], memory[0x2000]}),
              (Bytes{0xF0, 0xFF, 0xFF, 0xF0}));
    command(0x80);
    // Chip erase counts only at 0x5555, so this one does nothing.
    command(0x10, 0x1234);
    EXPECT_EQ(memory[0], 0xF0);
    command(0x80);
    command(0x10);
    EXPECT_EQ(memory, Memory(64 * KiB, 0xFF));

    command(0x90);
    EXPECT_TRUE(chip.id_mode);
    EXPECT_EQ(chip.read(memory, 1), 0xB7);
    chip.write(memory, 0, 0xF0);
    EXPECT_FALSE(chip.id_mode);
}

} // namespace
} // namespace trevane::cartridge
