#pragma once

#include "cartridge/connector.hpp"

/// Irem's boards, and its H3001 for the multicarts that host one.
namespace trevane::cartridge::irem {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

/// The H3001's registers. In a record they follow the board's windows.
struct H3001 {
    void record(auto& r) { r(prg_mode, prg0, reload, counter, enabled, irq); }

    u8 prg_mode = 0; ///< Set: `prg0` shows at $C000 and the second-last bank at $8000.
    u8 prg0 = 0;
    u16 reload = 0;
    u16 counter = 0;
    bool enabled = false;
    bool irq = false;
};

/// The base of every `Board` built on an H3001. A board changes the chip by declaring its own version of a hook,
/// and ends its constructor with `h3001_init()`.
template <class Board>
class H3001Like : public Saved<Board> {
public:
    using Saved<Board>::b;

    H3001Like(const RomImage& image, Ticks cycle) : Saved<Board>(image, cycle) {}

    // The hooks, for banks of 8 KiB and of 1 KiB.
    void map_prg(unsigned window, i64 bank) { b.map_prg(window, 8, bank); }
    void map_chr(unsigned window, i64 bank) { b.map_chr(window, 1, bank); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        if ((address & 0xF000) == 0xB000) return self().map_chr(address & 7, value);
        switch (address & 0xF007) {
        case 0x8000: h.prg0 = value; return h3001_map_prg0();
        case 0x9000: h.prg_mode = value & 0x80; return h3001_map_prg0();
        case 0x9001: return b.set_mirroring(bit(value, 6) ? Mirroring::SingleLower : horizontal_if(bit(value, 7)));
        case 0x9003:
            h.enabled = bit(value, 7);
            h.irq = false;
            break;
        case 0x9004:
            h.counter = h.reload;
            h.irq = false;
            break;
        case 0x9005: h.reload = with_high_byte(h.reload, value); break;
        case 0x9006: h.reload = with_low_byte(h.reload, value); break;
        case 0xA000: return self().map_prg(1, value);
        }
    }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override {
        if (h.enabled && h.counter != 0 && --h.counter == 0) h.irq = true;
    }
    bool irq() const override { return h.irq; }

    void record(auto& r) { r(b, h); }

    H3001 h;

protected:
    using Saved<Board>::self;

    void h3001_init() {
        self().map_prg(1, 1);
        self().map_prg(3, b.prg_banks(8) - 1);
        h3001_map_prg0();
    }

private:
    void h3001_map_prg0() {
        const i64 second_last = b.prg_banks(8) - 2;
        self().map_prg(0, h.prg_mode ? second_last : h.prg0);
        self().map_prg(2, h.prg_mode ? h.prg0 : second_last);
    }
};

} // namespace trevane::cartridge::irem
