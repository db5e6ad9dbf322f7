#pragma once

/// Adapters for more pads, and devices that read like a pad.

#include <limits>

#include "peripherals/joypad.hpp"
#include "peripherals/serial_report.hpp"

namespace trevane::peripherals {

using joypad::StandardController;

/// One half of the Four Score: two pads in a row, then a byte that tells the game which half it is reading.
class TapPort final : public SavedPortDevice<TapPort> {
public:
    explicit TapPort(u8 signature) : signature(signature) {}

    void set_strobe(bool level, const Ppu& ppu) override {
        first.set_strobe(level, ppu);
        second.set_strobe(level, ppu);
        strobe = level;
        if (level) count = 0;
    }
    u8 read(const Ppu& ppu) override {
        if (count < SECOND) return first.read(ppu) << bit;
        if (count < SIGNATURE) return second.read(ppu) << bit;
        return (count >= END || trevane::bit(signature, count - SIGNATURE)) << bit;
    }
    void clock(const Ppu& ppu) override {
        if (strobe || count < SECOND) first.clock(ppu);
        if (strobe || (count >= SECOND && count < SIGNATURE)) second.clock(ppu);
        if (!strobe && count < END) ++count;
    }

    void record(auto& r) { r(first, second, fixed(signature), fixed(bit), within(0, END, count), strobe); }

    StandardController first, second;

private:
    static constexpr u32 SECOND = 8, SIGNATURE = 16, END = 24;

    u8 signature;
    u8 bit = 0; ///< The number of the data line.
    u32 count = 0;
    bool strobe = false;
};

/// Two more pads in the Famicom's expansion port, on D1 of each register.
class ExpansionPads final : public SavedExpansionDevice<ExpansionPads> {
public:
    void set_out(u8 out, const Ppu& ppu) override {
        for (StandardController& pad : pads) pad.set_strobe(out & OUT0, ppu);
    }
    u8 read(unsigned port, const Ppu& ppu) override { return drive(D1, pads[port].read(ppu)); }
    void clock(unsigned port, const Ppu& ppu) override { pads[port].clock(ppu); }

    void record(auto& r) { r(pads); }

    std::array<StandardController, 2> pads;
};

/// The adapter of the shutter glasses. OUT1 chooses the eye, and the expansion pads pass through.
class Famicom3DSystem final : public SavedExpansionDevice<Famicom3DSystem> {
public:
    void set_out(u8 out, const Ppu& ppu) override {
        out1 = bit(out, 1);
        pads.set_out(out, ppu);
    }
    u8 read(unsigned port, const Ppu& ppu) override { return pads.read(port, ppu); }
    void clock(unsigned port, const Ppu& ppu) override { pads.clock(port, ppu); }

    void record(auto& r) { r(out1, pads); }

    ExpansionPads pads;

private:
    u8 out1 = 0;
};

/// The Super NES pad through an adapter: twelve buttons, then four zeros that identify it.
class SnesController final : public SavedPortDevice<SnesController> {
public:
    enum Extra : u16 { A = 0x100, X = 0x200, L = 0x400, R = 0x800 };

    void set_strobe(bool level, const Ppu&) override {
        if (serial.falls(level)) serial.latch({lsb_first(buttons, 12), lsb_first(0, 4)});
        serial.strobe = level;
    }
    u8 read(const Ppu&) override { return serial.strobe ? buttons & 1 : serial.read(); }
    void clock(const Ppu&) override { serial.clock(); }

    void record(auto& r) { r(serial, buttons); }

    u16 buttons = 0;

private:
    SerialReport serial{0, 1};
};

/// The service plug that tests a port: a pad on D0, a fixed pattern on D4, and the same two bits ahead on D3.
class PortTestPort final : public SavedPortDevice<PortTestPort> {
public:
    using Pattern = std::array<u8, 8>;

    PortTestPort(Pattern pattern, u8 fill) : pattern(pattern), fill(fill) {}

    void set_strobe(bool level, const Ppu& ppu) override {
        pad.set_strobe(level, ppu);
        strobe = level;
        if (level) index = 0;
    }
    u8 read(const Ppu& ppu) override { return pad.read(ppu) | drive(D3, test_bit(2)) | drive(D4, test_bit(0)); }
    void clock(const Ppu& ppu) override {
        pad.clock(ppu);
        if (!strobe && index < LAST_INDEX) ++index;
    }

    void record(auto& r) { r(pad, strobe, fixed(pattern), fixed(fill), within(0, LAST_INDEX, index)); }

    StandardController pad;

private:
    static constexpr i64 LAST_INDEX = std::numeric_limits<i64>::max();

    bool test_bit(u64 ahead) const {
        const u64 position = index + ahead;
        return position < pattern.size() ? pattern[position] : fill;
    }

    bool strobe = false;
    Pattern pattern;
    u8 fill;
    i64 index = 0;
};

} // namespace trevane::peripherals
