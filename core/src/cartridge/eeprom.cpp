/*
 * Models two kinds of serial EEPROM as state machines driven by `lines`, which compares the new
 * line levels with the stored ones and acts on the edges. `Eeprom` takes START and STOP from its
 * data line and moves bytes with an acknowledge after each; `Microwire` collects a start bit,
 * opcode, address and perhaps data while it is selected. Both change their memory as soon as the
 * last bit of a word arrives.
 */
#include "cartridge/eeprom.hpp"

namespace trevane::cartridge::eeprom {

Eeprom Eeprom::x24c01() {
    Eeprom chip;
    chip.x24c01_ = true;
    chip.page = 4;
    chip.memory = Memory(128);
    return chip;
}

void Eeprom::lines(bool new_scl, bool new_sda) {
    if (scl && new_scl) {
        // Data that moves while the clock is high is no data: falling is START and rising is STOP.
        if (sda && !new_sda) {
            // START is honoured in any state and leaves `address` alone, so a master can send a
            // cell address and then start again to read from it.
            state = FIRST_BYTE;
            shift = clock = 0;
            output = 1;
        } else if (!sda && new_sda) {
            state = IDLE;
            output = 1;
        }
    } else if (state != IDLE) {
        if (new_scl) clock_rises(new_sda);
        else if (scl) clock_falls();
    }
    scl = new_scl;
    sda = new_sda;
}

void Eeprom::clock_rises(bool data) {
    if (clock < 8) {
        ++clock;
        if (state == READING) return;
        shift = shift << 1 | data;
        if (clock == 8) byte_received();
    } else if (state != READING) clock = 9;
    else if (data) state = IDLE; // The master did not acknowledge, so it wants no more.
    else {
        // Reading runs on through the whole memory, whereas writing wraps within a page.
        address = memory.wrap(address + 1);
        clock = 0;
    }
}

void Eeprom::clock_falls() {
    if (state != READING && clock == 8) output = !ack;
    else if (state != READING && clock == 9) {
        output = 1;
        shift = clock = 0;
        state = ack ? after_ack : IDLE;
    }
    // Not an `else`: the fall that ends the acknowledge may just have entered `READING`, and the
    // top data bit must go out on that same fall. From the eighth clock on, the line is released
    // for the master's acknowledge.
    if (state == READING) output = clock >= 8 || bit(memory[address], 7 - clock);
}

void Eeprom::byte_received() {
    const bool read = bit(shift, 0);
    ack = true;
    after_ack = WRITING;
    if (state == WRITING) {
        memory.write(address, shift);
        // Only the bits within the page advance: with a page of 8, cell 0x17 is followed by 0x10.
        address = with_bits(address, page - 1, address + 1);
    } else if (state == WORD_ADDRESS) address = memory.wrap(shift);
    else if (x24c01_) {
        // Seven address bits, then the read flag: 0x0B means reading cell 5.
        address = shift >> 1;
        if (read) after_ack = READING;
    } else {
        // Only 0xA0 (write) and 0xA1 (read) are acknowledged; after another code the chip idles
        // until the next START.
        ack = (shift & 0xFE) == 0xA0;
        after_ack = read ? READING : WORD_ADDRESS;
    }
}

namespace {

// The values are the bits on the wire, so the order of both lists matters.
enum Opcode { EXTENDED, WRITE, READ, ERASE };
enum ExtendedOpcode { EWDS, WRAL, ERAL, EWEN };

} // namespace

Microwire::Microwire(u64 words, u32 address_bits, u32 word_bits)
    : memory(words * word_bits / 8, 0xFF), size(memory.size()), address_bits(address_bits), word_bits(word_bits),
      words(words) {}

void Microwire::lines(bool new_cs, bool new_clk, bool di) {
    if (!new_cs) {
        reading = false;
        await_start_bit();
    } else if (new_clk && !clk) clock_rises(di);
    // The clock is tracked even while the chip is deselected, so selecting it with the clock
    // already high makes no edge.
    cs = new_cs;
    clk = new_clk;
}

void Microwire::clock_rises(bool di) {
    if (reading) {
        if (read_bits == word_bits) {
            address = (address + 1) % words;
            read_bits = 0;
        }
        // High bit first. After the last bit the next word follows with no dummy zero, until the
        // chip is deselected.
        output = bit(word(address), word_bits - ++read_bits);
    } else if (bits == 0) {
        if (!di) return;
        bits = 1;
        shift = 0;
    } else {
        shift = shift << 1 | di;
        ++bits;
        // The 3 counts the start bit and two opcode bits. With 8 address bits and 16-bit words,
        // decoding comes at bit 11 and storing at bit 27.
        if (bits == address_bits + 3) decode_instruction();
        else if (bits == address_bits + 3 + word_bits) store_data();
    }
}

void Microwire::decode_instruction() {
    const u32 field = shift & ((1u << address_bits) - 1);
    address = field % words;
    // The start bit is not in `shift`. With 8 address bits, 0x285 splits into opcode 2, a read,
    // and field 0x85, which is word 5 of 128.
    switch (shift >> address_bits) {
    case READ:
        reading = true;
        read_bits = 0;
        output = 0; // A dummy zero leads the data.
        return;
    // Returning without a reset lets the data bits follow; `store_data` checks the write enable.
    case WRITE: return;
    case ERASE:
        if (write_enabled) set_word(address, 0xFFFF);
        break;
    case EXTENDED:
        switch (field >> (address_bits - 2)) {
        case WRAL: return;
        case EWEN: write_enabled = true; break;
        case EWDS: write_enabled = false; break;
        case ERAL:
            if (write_enabled) memory.fill(0, size, 0xFF);
        }
    }
    await_start_bit();
}

void Microwire::store_data() {
    if (write_enabled) {
        // Only `WRITE` and `WRAL` get this far, so what is not a `WRITE` fills every word. The
        // instruction still sits above the data in `shift`.
        const u32 instruction = shift >> word_bits;
        if ((instruction >> address_bits & 3) == WRITE)
            set_word((instruction & ((1u << address_bits) - 1)) % words, shift);
        else
            for (u64 index = 0; index < words; ++index) set_word(index, shift);
    }
    await_start_bit();
}

void Microwire::await_start_bit() {
    bits = 0;
    output = 1;
}

u16 Microwire::word(u64 index) const {
    return word_bits == 8 ? memory[index] : memory[2 * index] << 8 | memory[2 * index + 1];
}

void Microwire::set_word(u64 index, u16 value) {
    if (word_bits == 8) return memory.write(index, value);
    memory.write(2 * index, value >> 8);
    memory.write(2 * index + 1, value);
}

} // namespace trevane::cartridge::eeprom
