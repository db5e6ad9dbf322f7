#pragma once

#include "peripherals/joypad.hpp"
#include "peripherals/serial_report.hpp"

namespace trevane::peripherals {

/// The buttons of a pointing device, and the motion that it has yet to report. Right and down are positive.
struct Pointer {
    struct Motion {
        int x, y;
    };

    void move_by(i64 dx, i64 dy) {
        x += dx;
        y += dy;
    }
    /// Takes as much as one report can carry; the rest waits for the next.
    Motion take(int limit);

    void record(auto& r) { r(primary, secondary, x, y); }

    bool primary = false, secondary = false;
    i64 x = 0, y = 0;
};

/// A mouse in a controller port. Unless it says otherwise, it latches a report when the strobe falls.
class Mouse : public PortDevice {
public:
    void set_strobe(bool level, const Ppu&) override {
        if (serial.falls(level)) report();
        serial.strobe = level;
    }
    u8 read(const Ppu&) override { return serial.read(); }
    void clock(const Ppu&) override { serial.clock(); }

    void record(auto& r) { r(serial, pointer); }

    Pointer pointer;

protected:
    virtual void report() = 0;

    SerialReport serial{0, 1};
};

/// The Super NES mouse: 32 bits. A clock while the strobe is high steps through its three sensitivities.
class SnesMouse final : public state::Recorded<SnesMouse, Mouse> {
public:
    void clock(const Ppu&) override {
        if (serial.strobe) sensitivity = (sensitivity + 1) % 3;
        serial.clock();
    }

    void record(auto& r) { r(serial, pointer, below(3, sensitivity), below(2, up), below(2, leftward)); }

private:
    void report() override;
    u32 magnitude(int motion) const;

    i64 sensitivity = 0;
    i64 up = 0, leftward = 0; ///< The last directions, which a report without motion repeats.
};

/// Subor's 24-bit mouse. A single step fits the first byte; only larger ones fill the other two.
class SuborMouse final : public state::Recorded<SuborMouse, Mouse> {
    void report() override;
};

/// A mouse that sends one byte for each strobe, in packets of one byte or, for larger steps, three.
class MacroWinnersMouse final : public state::Recorded<MacroWinnersMouse, Mouse> {
public:
    explicit MacroWinnersMouse(bool mega_book) : mega_book(mega_book) {}

    void record(auto& r) { r(serial, pointer, fixed(mega_book), below(0x100, pending)); }

private:
    void report() override;
    void start_packet();

    bool mega_book; ///< The Mega Book's mouse arranges the same fields differently.
    std::vector<i64> pending;
};

/// A PC serial mouse whose line is read a bit with each clock, inverted, start and stop bits and all.
class YuxingMouse final : public state::Recorded<YuxingMouse, Mouse> {
public:
    YuxingMouse() { serial.fill = 0; }

    void set_strobe(bool level, const Ppu&) override {
        if (level && !serial.strobe) report();
        serial.strobe = level;
    }
    u8 read(const Ppu&) override { return drive(D0, !serial.exhausted() && !serial.bits[serial.index]); }
    void clock(const Ppu&) override { ++serial.index; }

private:
    void report() override;
};

/// Hori's trackball, on D1 of $4016: a pad, a nibble of motion for each axis, and its two switches.
class HoriTrack final : public SavedExpansionDevice<HoriTrack> {
public:
    void set_out(u8 out, const Ppu&) override {
        if (serial.falls(out & OUT0)) report();
        serial.strobe = out & OUT0;
    }
    u8 read(unsigned port, const Ppu&) override { return port == 0 ? serial.read() : 0; }
    void clock(unsigned port, const Ppu&) override {
        if (port == 0) serial.clock();
    }

    void record(auto& r) { r(serial, pointer, pad, rotation_l, slow); }

    Pointer pointer;
    joypad::StandardController pad;

private:
    void report();

    SerialReport serial{1, 1};
    bool rotation_l = false; ///< For holding it the other way: the axes trade places.
    bool slow = false;
};

} // namespace trevane::peripherals
