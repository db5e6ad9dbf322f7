#pragma once

#include "cartridge/connector.hpp"

/// The PIC16C54 microcontroller, and the board that takes its interrupt from one.
namespace trevane::cartridge::pic16c54 {

/// The chip by instruction cycles. Its watchdog, its wake-up from SLEEP and the timer's clock pin are left out.
class Pic16c54 {
public:
    /// `rom` holds the 12-bit program words, low byte first. Whatever it lacks of 512 words is NOP.
    explicit Pic16c54(ByteSpan rom);

    void cycle();

    /// The pins of port A that the chip pulls low.
    u8 low_outputs_a() const { return ~(tris_a | registers[PORT_A]) & 0x0F; }

    void record(auto& r) {
        r(below(1 << 12, program), below(256, registers), below(256, w), below(WORDS, pc), below(WORDS, stack),
          below(16, tris_a), below(256, tris_b), below(64, option), below(256, prescaler), below(3, timer_hold),
          below(16, pins_a), below(256, pins_b), below(2, stall), skip);
        r.require(program.size() == WORDS);
    }

    // The levels that the outside puts on the ports.
    u32 pins_a = 0;
    u32 pins_b = 0;

private:
    static constexpr u32 WORDS = 512;
    static constexpr u8 INDF = 0, TMR0 = 1, PCL = 2, STATUS = 3, FSR = 4, PORT_A = 5, PORT_B = 6; // File addresses
    static constexpr u8 C = 0x01, DC = 0x02, Z = 0x04, PD = 0x08, TO = 0x10;                      // STATUS
    static constexpr u8 PS = 0x07, PSA = 0x08, T0CS = 0x20;                                       // OPTION
    static constexpr u8 FSR_UNUSED = 0xE0; ///< These bits read as 1.

    void clock_timer();
    void execute(u16 word);
    void execute_control(u16 word);
    void execute_byte_operation(u16 word);

    u8 file_address(u16 word) const;
    u8 load(u8 address) const;
    void store(u8 address, u8 value);
    void set_flag(u8 flag, bool set) { registers[STATUS] = with_bits(registers[STATUS], flag, set ? flag : 0); }
    void jump(u32 address);

    std::vector<u16> program;
    std::array<u32, 32> registers = {};
    u32 w = 0;
    u32 pc = WORDS - 1;
    std::array<u32, 2> stack = {}; ///< The top comes first.
    u32 tris_a = 0x0F;             ///< A set bit makes its pin an input.
    u32 tris_b = 0xFF;
    u32 option = 0x3F;
    u32 prescaler = 0;
    u32 timer_hold = 0; ///< Cycles until TMR0 counts again after a write.
    u32 stall = 0;      ///< The second cycle of a jump is still to come.
    bool skip = false;
};

Built build(u16 mapper, const RomImage& image, Ticks cycle);

} // namespace trevane::cartridge::pic16c54
