#pragma once

#include "cartridge/connector.hpp"

namespace trevane::cartridge::mmc3 {

/// The MMC3's registers. In a record they follow the board's windows.
struct Mmc3 {
    explicit Mmc3(const BoardInfo& info) : nec_irq(info.submapper == 4), fixed_mirroring(info.submapper == 2) {}

    bool prg_swapped() const { return bit(bank_select, 6); }
    bool chr_inverted() const { return bit(bank_select, 7); }

    /// One step of the line counter, on `counter` itself or on a wider one that a board keeps in its place.
    void count_line(auto& count) {
        const bool reloads_by_itself = count == 0 && !reload;
        count = count == 0 || reload ? latch : count - 1;
        reload = false;
        if (count == 0 && irq_enabled && !(nec_irq && reloads_by_itself)) irq = true;
    }

    void record(auto& r) {
        r(fixed(nec_irq), fixed(fixed_mirroring), bank_select, registers, latch, counter, reload, irq_enabled, a12,
          a12_ready, irq);
    }

    bool nec_irq; ///< The older counter: reloading 0 by itself raises no interrupt.
    bool fixed_mirroring;
    u8 bank_select = 0;
    std::array<u8, 8> registers = {};
    u8 latch = 0;
    u8 counter = 0;
    bool reload = false;
    bool irq_enabled = false;
    u8 a12 = 0;
    Ticks a12_ready = 0; ///< From when a rise of A12 counts again.
    bool irq = false;
};

/// The chip counts lines by the rises of A12, but only those after three cycles of M2 with A12 low: the short dips
/// between two sprite fetches go unnoticed. `level` and `ready` are the filter's memory.
inline bool a12_starts_line(u8& level, Ticks& ready, u16 address, Ticks time, Ticks cycle) {
    const bool high = bit(address, 12);
    if (high == (level != 0)) return false;
    level = high;
    if (high) return time >= ready;
    ready = (floor_div(time, cycle) + 3) * cycle;
    return false;
}

/// The base of every `Board` built on an MMC3. A board changes the chip by declaring its own version of a hook,
/// and ends its constructor with `update()`.
template <class Board>
class Mmc3Like : public Saved<Board> {
public:
    using Saved<Board>::b;

    Mmc3Like(const RomImage& image, Ticks cycle) : Saved<Board>(image, cycle), m(image.info) {}

    // The hooks.
    void map_prg(unsigned window, i64 bank) { b.map_prg(window, 8, bank); }
    void map_chr(unsigned first, unsigned count, i64 bank) { b.map_chr(first, count, bank); }
    void update() { base_update(); }
    void ram_protect(u8 value) { base_ram_protect(value); }
    void clock_counter() { base_clock_counter(); }

    bool watches_ppu_address() const override { return true; }
    bool watches_only_a12() const final {
        return std::is_same_v<decltype(&Board::ppu_address), decltype(&Mmc3Like::ppu_address)>;
    }
    void cpu_write(u16 address, u8 value, Ticks) override { base_cpu_write(address, value); }
    void ppu_address(u16 address, Ticks time) override { base_ppu_address(address, time); }
    bool irq() const override { return m.irq; }

    void record(auto& r) { r(b, m); }

    Mmc3 m;

protected:
    using Saved<Board>::self;

    void base_update() {
        const i64 last = b.prg_banks(8) - 1;
        self().map_prg(0, m.prg_swapped() ? last - 1 : m.registers[6]);
        self().map_prg(2, m.prg_swapped() ? m.registers[6] : last - 1);
        self().map_prg(1, m.registers[7]);
        self().map_prg(3, last);

        const unsigned inversion = m.chr_inverted() ? 4 : 0;
        self().map_chr(inversion, 2, m.registers[0] >> 1);
        self().map_chr(inversion + 2, 2, m.registers[1] >> 1);
        for (unsigned i = 0; i < 4; ++i) self().map_chr(inversion ^ (4 + i), 1, m.registers[2 + i]);
    }

    void base_cpu_write(u16 address, u8 value) {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        switch (address & 0xE001) {
        case 0x8000: m.bank_select = value; return self().update();
        case 0x8001: m.registers[m.bank_select & 7] = value; return self().update();
        case 0xA000:
            if (!m.fixed_mirroring && !b.four_screen) b.set_mirroring(horizontal_if(bit(value, 0)));
            break;
        case 0xA001: return self().ram_protect(value);
        case 0xC000: m.latch = value; break;
        case 0xC001:
            m.counter = 0;
            m.reload = true;
            break;
        case 0xE000: m.irq_enabled = m.irq = false; break;
        case 0xE001: m.irq_enabled = true; break;
        }
    }

    void base_ppu_address(u16 address, Ticks time) {
        if (a12_starts_line(m.a12, m.a12_ready, address, time, b.cpu_cycle_ticks)) self().clock_counter();
    }

    void base_ram_protect(u8 value) {
        b.enable_prg_ram(bit(value, 7));
        b.prg_ram_writable = !bit(value, 6);
    }

    void base_clock_counter() { m.count_line(m.counter); }
};

/// The chip and nothing else: most TxROM boards.
class Mmc3Board final : public Mmc3Like<Mmc3Board> {
public:
    Mmc3Board(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) { update(); }
};

} // namespace trevane::cartridge::mmc3
