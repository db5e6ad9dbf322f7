#pragma once

#include "cartridge/memory.hpp"

/// Serial EEPROMs. Both kinds act on the edges of their lines alone: writes take no time, and they are never busy.
namespace trevane::cartridge::eeprom {

/// A two-wire EEPROM: a 24C02 unless made by `x24c01`.
class Eeprom {
public:
    static Eeprom x24c01();

    void lines(bool new_scl, bool new_sda);

    void record(auto& r) {
        r(fixed(x24c01_), fixed(page), memory, below(STATES, state), below(2, scl), below(2, sda), below(2, output),
          below(10, clock), shift, below(memory.size(), address), ack, below(STATES, after_ack));
    }

    Memory memory{256};
    u8 scl = 1;
    u8 sda = 1;
    u8 output = 1; ///< The chip's side of SDA: 0 while it pulls the line low.

private:
    static constexpr u8 IDLE = 0, FIRST_BYTE = 1, WORD_ADDRESS = 2, WRITING = 3, READING = 4, STATES = 5;

    void clock_rises(bool data);
    void clock_falls();
    void byte_received();

    bool x24c01_ = false; ///< The first byte holds the cell address, where a 24C02 expects a device code.
    u64 page = 8;
    u8 state = IDLE;
    u8 clock = 0; ///< Eight data bits, then the acknowledge.
    u8 shift = 0;
    u64 address = 0;
    bool ack = false;
    u8 after_ack = IDLE;
};

/// A three-wire EEPROM.
class Microwire {
public:
    static Microwire c93c66() { return {512, 9, 8}; }
    static Microwire c93c56() { return {128, 8, 16}; }

    void lines(bool new_cs, bool new_clk, bool di);

    void record(auto& r) {
        r(fixed(size), fixed(address_bits), fixed(word_bits), memory, below(2, cs), below(2, clk), below(2, output),
          below(address_bits + 3 + word_bits, bits), shift, write_enabled, reading, within(0, word_bits, read_bits),
          below(words, address), fixed(words));
    }

    Memory memory; ///< Words of 16 bits lie high byte first.
    u8 cs = 0;
    u8 clk = 0;
    u8 output = 1;

private:
    Microwire(u64 words, u32 address_bits, u32 word_bits);

    void clock_rises(bool di);
    void decode_instruction();
    void store_data();
    void await_start_bit();
    u16 word(u64 index) const;
    void set_word(u64 index, u16 value);

    u64 size;
    u32 address_bits;
    u32 word_bits;
    u32 bits = 0; ///< Received so far, the start bit included.
    u32 shift = 0;
    bool write_enabled = false;
    bool reading = false;
    u32 read_bits = 0;
    u64 address = 0;
    u64 words;
};

} // namespace trevane::cartridge::eeprom
