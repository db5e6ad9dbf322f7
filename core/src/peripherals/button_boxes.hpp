#pragma once

/// Expansion-port controllers that are little more than a handful of switches.

#include <algorithm>

#include "peripherals/joypad.hpp"
#include "peripherals/serial_report.hpp"

namespace trevane::peripherals {

/// Konami's Run and Jump buttons for two players. A low OUT1 connects the first player's, a low OUT2 the second's.
class KonamiHyperShot final : public SavedExpansionDevice<KonamiHyperShot> {
public:
    void set_out(u8 value, const Ppu&) override { out = value & (OUT1 | OUT2); }
    u8 read(unsigned port, const Ppu&) override {
        const u8 connected = (out & OUT1 ? 0 : D1 | D2) | (out & OUT2 ? 0 : D3 | D4);
        return port == 1 ? buttons << 1 & connected : 0;
    }
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(buttons, out); }

    u8 buttons = 0; ///< Two bits for each player.

private:
    u8 out = OUT1 | OUT2;
};

/// The inflatable boxer: eight hit sensors, of which OUT1 selects four to pull D1 to D4 low.
class ExcitingBoxing final : public SavedExpansionDevice<ExcitingBoxing> {
public:
    void set_out(u8 out, const Ppu&) override { out1 = bit(out, 1); }
    u8 read(unsigned port, const Ppu&) override {
        const u8 half = out1 ? sensors >> 4 : sensors;
        return port == 1 ? ~(half << 1) & D1_TO_D4 : 0;
    }
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(sensors, out1); }

    u8 sensors = 0;

private:
    u8 out1 = 0;
};

/// Six quiz buzzers, sent three at a time on D2 to D4 and followed by a signature.
class Partytap final : public SavedExpansionDevice<Partytap> {
public:
    void set_out(u8 out, const Ppu&) override {
        if (strobe && !(out & OUT0)) {
            reads = {on_lines(buttons), on_lines(buttons >> 3), on_lines(SIGNATURE)};
            index = 0;
        }
        strobe = out & OUT0;
    }
    u8 read(unsigned port, const Ppu&) override {
        if (port == 0 || strobe || reads.empty()) return 0;
        return index < reads.size() ? reads[index] : reads.back();
    }
    void clock(unsigned port, const Ppu&) override { index += port == 1 && !strobe; }

    void record(auto& r) { r(buttons, strobe, reads, index); }

    u8 buttons = 0;

private:
    static constexpr u8 SIGNATURE = 0b101;
    static u8 on_lines(u8 three) { return (three & 7) << 2; }

    bool strobe = false;
    Bytes reads;
    u64 index = 0;
};

/// The pachinko controller: a pad on D1 of $4016, followed by the inverted position of a spring-loaded dial.
class CoconutsPachinko final : public SavedExpansionDevice<CoconutsPachinko> {
public:
    void set_out(u8 out, const Ppu&) override {
        if (serial.falls(out & OUT0))
            serial.latch({lsb_first(pad.buttons, 8), true, msb_first(127 - std::clamp<i64>(dial, 0, 127), 7)});
        serial.strobe = out & OUT0;
    }
    u8 read(unsigned port, const Ppu&) override {
        if (port == 1) return 0;
        return serial.strobe ? drive(D1, pad.buttons & joypad::A) : serial.read();
    }
    void clock(unsigned port, const Ppu&) override {
        if (port == 0) serial.clock();
    }

    void record(auto& r) { r(serial, pad, dial); }

    joypad::StandardController pad;
    i64 dial = 4;

private:
    SerialReport serial{1, 1};
};

} // namespace trevane::peripherals
