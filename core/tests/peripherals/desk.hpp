#pragma once

#include <algorithm>

#include <gtest/gtest.h>

#include "cartridge/connector.hpp"
#include "peripherals/host.hpp"
#include "peripherals/joypad.hpp"
#include "ppu/ppu.hpp"

namespace trevane::test {

/// The sockets of a console, with a player on one side and a game's $4016 and $4017 on the other.
struct Desk {
    static constexpr u8 PADDLE_BASE = 98;

    explicit Desk(u8 kind, const Machine& machine = Machine::nes_001(),
                  const std::optional<video::Palette>& palette = peripherals::grey_palette())
        : ppu(machine.timing, std::make_unique<cartridge::Empty>(), machine.latch_decay_seconds) {
        for (auto& pad : ports.pads) pad = std::make_unique<joypad::StandardController>();
        plugged = host::plug_for_host(ports, machine.timing, kind, machine.expansion_port, palette);
    }

    void give(const host::HostInput& input) { host::apply(ports, ppu, plugged, input, PADDLE_BASE); }

    void write(u8 out) {
        for (auto& pad : ports.pads) pad->set_strobe(out & 1, ppu);
        if (ports.expansion) ports.expansion->set_out(out, ppu);
    }
    void write(std::initializer_list<u8> outs) {
        for (const u8 out : outs) write(out);
    }
    void strobe() { write({1, 0}); }

    int read(unsigned port) {
        const u8 value = ports.pads[port]->read(ppu) | (ports.expansion ? ports.expansion->read(port, ppu) : 0);
        ports.pads[port]->clock(ppu);
        if (ports.expansion) ports.expansion->clock(port, ppu);
        return value;
    }

    /// What one data line shows over `count` reads, as digits in groups of eight.
    std::string bits(unsigned port, unsigned line, int count) {
        std::string digits;
        for (int n = 0; n < count; ++n) {
            if (n > 0 && n % 8 == 0) digits += ' ';
            digits += bit(read(port), line) ? '1' : '0';
        }
        return digits;
    }
    std::string report(unsigned port, unsigned line, int count) {
        strobe();
        return bits(port, line, count);
    }

    template <class Device>
    Device& expansion() {
        return dynamic_cast<Device&>(*ports.expansion);
    }

    /// The two ports' devices, then the expansion port's if there is one.
    std::vector<state::Snapshot*> devices() const {
        std::vector<state::Snapshot*> list = {ports.pads[0].get(), ports.pads[1].get()};
        if (ports.expansion) list.push_back(ports.expansion.get());
        return list;
    }

    Ppu ppu;
    host::Ports ports;
    host::Plugged plugged;
};

/// The first player holds A, the second B, the third Select and the fourth Start.
inline host::HostInput four_players() {
    return {.gamepads = {{.a = true}, {.b = true}, {.select = true}, {.start = true}}};
}

} // namespace trevane::test
