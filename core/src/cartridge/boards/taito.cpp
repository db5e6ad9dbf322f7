#include "cartridge/boards/taito.hpp"

#include "cartridge/boards/mmc3/core.hpp"

namespace trevane::cartridge::taito {
namespace {

/// The TC0190 and TC0690 have eight bank registers, picked by A13, A1 and A0: two for PRG, then two of 2 KiB and
/// four of 1 KiB for CHR.
unsigned tc_register(u16 address) { return bit(address, 13) << 2 | (address & 3); }

void map_tc_register(Banked& b, unsigned index, u8 value) {
    if (index < 2) b.map_prg(index, 8, value & 0x3F);
    else if (index < 4) b.map_chr(2 * (index - 2), 2, value);
    else b.map_chr(index, 1, value);
}

/// Mapper 33: the TC0190.
class Tc0190 final : public Saved<Tc0190> {
public:
    Tc0190(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_last_prg(8, 2);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xC000) != 0x8000) return;
        const unsigned index = tc_register(address);
        map_tc_register(b, index, value);
        if (index == 0) b.set_mirroring(horizontal_if(bit(value, 6)));
    }
};

/// Mapper 48: the TC0690, a TC0190 with a line counter like the MMC3's, but loaded inverted and slower to
/// interrupt.
class Tc0690 final : public mmc3::Mmc3Like<Tc0690> {
public:
    Tc0690(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) { update(); }

    bool counts_m2() const override { return true; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xC000) == 0x8000) {
            m.registers[tc_register(address)] = value;
            return update();
        }
        switch (address & 0xE003) {
        case 0xC000: m.latch = ~value; break;
        case 0xC001:
            m.counter = 0;
            m.reload = true;
            break;
        case 0xC002: m.irq_enabled = true; break;
        case 0xC003:
            m.irq_enabled = m.irq = false;
            irq_delay = 0;
            break;
        case 0xE000: return b.set_mirroring(horizontal_if(bit(value, 6)));
        }
    }

    void m2(Ticks) override {
        if (irq_delay != 0 && --irq_delay == 0) m.irq = true;
    }

    void update() {
        for (unsigned i = 0; i < 8; ++i) map_tc_register(b, i, m.registers[i]);
        b.map_last_prg(8, 2);
    }

    void clock_counter() {
        const bool line = m.irq;
        base_clock_counter();
        if (m.irq != line) irq_delay = IRQ_DELAY;
        m.irq = line;
    }

    void record(auto& r) { r(b, m, within(0, IRQ_DELAY, irq_delay)); }

private:
    static constexpr u8 IRQ_DELAY = 4;

    u8 irq_delay = 0;
};

/// What the two X1 chips share: RAM on the chip itself, which takes the place of any that the header declares.
template <class Board>
class X1 : public Saved<Board> {
public:
    using Saved<Board>::b;

    X1(const RomImage& image, Ticks cycle, u64 ram_size) : Saved<Board>(image, cycle), ram(ram_size) {
        b.prg_ram_enabled = false;
        b.map_last_prg(8);
    }

    std::optional<Bytes> battery_ram() const override { return b.battery_backed(ram); }

    void restore(ByteSpan data) override { ram.copy_from(data); }

protected:
    Memory ram;
};

/// Mapper 80: the X1-005, with 128 bytes of RAM behind a key. On mapper 207 the top CHR bank line picks the
/// nametable page.
class X1005 final : public X1<X1005> {
public:
    X1005(const RomImage& image, Ticks cycle, bool cart_nametables)
        : X1(image, cycle, 128), cart_nametables(cart_nametables) {}

    CpuRead cpu_read(u16 address, Ticks) override {
        if (reaches_ram(address)) return ram[address & 0x7F];
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (reaches_ram(address)) ram.write(address & 0x7F, value);
        else if ((address & 0xFF70) == 0x7E70) write_register(address & 0x0F, value);
    }

    std::optional<bool> ciram_a10(u16 address) override {
        if (cart_nametables) return screens[bit(address, 11)];
        return b.base_ciram_a10(address);
    }

    void record(auto& r) { r(b, fixed(cart_nametables), ram, ram_enabled, screens); }

private:
    static constexpr u8 RAM_KEY = 0xA3;

    bool reaches_ram(u16 address) const { return (address & 0xFF00) == 0x7F00 && ram_enabled; }

    void write_register(unsigned index, u8 value) {
        if (index < 2) {
            b.map_chr(2 * index, 2, (cart_nametables ? value & 0x7F : value) >> 1);
            screens[index] = bit(value, 7);
        } else if (index < 6) b.map_chr(index + 2, 1, value);
        else if (index == 6 && !cart_nametables) b.set_mirroring(vertical_if(bit(value, 0)));
        else if (index == 8 || index == 9) ram_enabled = value == RAM_KEY;
        else if (index >= 10) b.map_prg((index - 10) / 2, 8, value & 0x3F);
    }

    bool cart_nametables;
    bool ram_enabled = false;
    std::array<bool, 2> screens = {};
};

/// Mappers 82 and 552: the X1-017, with 5 KiB of RAM behind three keys, and a cycle counter. The two numbers differ
/// in the order in which the image holds its PRG banks.
class X1017 final : public X1<X1017> {
public:
    X1017(const RomImage& image, Ticks cycle, bool reversed_prg)
        : X1(image, cycle, RAM_END - RAM_START), reversed_prg(reversed_prg) {
        map_chr_registers();
    }

    bool counts_m2() const override { return true; }

    /// The chip pulls the data lines down, so nothing on this board reads as open bus.
    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        return reaches_ram(address) ? ram[address - RAM_START] : 0;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (reaches_ram(address)) ram.write(address - RAM_START, value);
        else if ((address & 0xFFF0) == 0x7EF0) write_register(address & 0x0F, value);
    }

    void m2(Ticks) override {
        if ((control & (COUNT | HOLD)) != COUNT || counter == 0) return;
        if (--counter == 0 && (control & IRQ_ENABLE)) irq_ = true;
    }

    bool irq() const override { return irq_; }

    void record(auto& r) {
        r(b, fixed(reversed_prg), ram, ram_enables, chr_registers, chr_mode, latch, control, counter, irq_);
    }

private:
    static constexpr u16 RAM_START = 0x6000, RAM_END = 0x7400;
    static constexpr std::array<u8, 3> RAM_KEYS = {0xCA, 0x69, 0x84}; ///< One for each 2 KiB.
    static constexpr u8 COUNT = 1, IRQ_ENABLE = 2, HOLD = 4;

    bool reaches_ram(u16 address) const {
        return address >= RAM_START && address < RAM_END && ram_enables[(address - RAM_START) >> 11];
    }

    void write_register(unsigned index, u8 value) {
        if (index < 6) {
            chr_registers[index] = value;
            return map_chr_registers();
        }
        switch (index) {
        case 6:
            b.set_mirroring(vertical_if(bit(value, 0)));
            chr_mode = value & 2;
            return map_chr_registers();
        case 7:
        case 8:
        case 9: ram_enables[index - 7] = value == RAM_KEYS[index - 7]; break;
        case 10:
        case 11:
        case 12: return b.map_prg(index - 10, 8, prg_bank(value));
        case 13: latch = value; break;
        case 14:
            control = value & 7;
            if (!(control & COUNT)) counter = period() + 16;
            if (!(control & IRQ_ENABLE)) irq_ = false;
            break;
        case 15:
            counter = period();
            irq_ = false;
            break;
        }
    }

    u64 period() const { return latch == 0 ? 1 : (latch + 1) * 16; }
    unsigned prg_bank(u8 value) const { return reversed_prg ? reversed_bits(value, 6) : value >> 2 & 0x0F; }

    void map_chr_registers() {
        const unsigned inversion = chr_mode ? 4 : 0;
        for (unsigned i = 0; i < 2; ++i) b.map_chr(inversion + 2 * i, 2, chr_registers[i] >> 1);
        for (unsigned i = 0; i < 4; ++i) b.map_chr(inversion ^ (4 + i), 1, chr_registers[2 + i]);
    }

    bool reversed_prg;
    std::array<bool, 3> ram_enables = {};
    std::array<u8, 6> chr_registers = {};
    u8 chr_mode = 0;
    u8 latch = 0;
    u8 control = 0;
    u64 counter = 0;
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 33: return make<Tc0190>(image, cycle);
    case 48: return make<Tc0690>(image, cycle);
    case 80:
    case 207: return make<X1005>(image, cycle, mapper == 207);
    case 82:
    case 552: return make<X1017>(image, cycle, mapper == 552);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::taito
