#include "cartridge/boards/jaleco.hpp"

#include "cartridge/boards/discrete.hpp"

namespace trevane::cartridge::jaleco {
namespace {

/// Mapper 18: the SS88006. It has four data lines, so every register is written a nibble at a time.
class Ss88006 final : public Saved<Ss88006> {
public:
    Ss88006(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_last_prg(8);
    }

    bool counts_m2() const override { return true; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        if (address < 0xE000) write_bank_nibble(address, value);
        else if (address < 0xF000) reload[address & 3] = value & 0x0F;
        else write_control(address & 3, value);
    }

    void m2(Ticks) override {
        if (!counting) return;
        if ((counter & mask) == 0) irq_ = true;
        counter = with_bits(counter, mask, counter - 1);
    }

    bool irq() const override { return irq_; }

    void record(auto& r) {
        r(b, prg_registers, chr_registers, below(16, reload), below(0x10000, counter), mask, counting, irq_);
        r.require(mask == 0xF || mask == 0xFF || mask == 0xFFF || mask == 0xFFFF);
    }

private:
    void write_bank_nibble(u16 address, u8 value) {
        const auto merge = [=](u8& bank) { return bank = with_nibble(bank, bit(address, 0), value); };
        // Two registers to each 4 KiB: three for PRG, the RAM control, then eight for CHR.
        const unsigned index = 2 * (address >> 12 & 7) + bit(address, 1);
        if (index < 3) b.map_prg(index, 8, merge(prg_registers[index]));
        else if (index > 3) b.map_chr(index - 4, 1, merge(chr_registers[index - 4]));
        else if (!bit(address, 0)) {
            b.enable_prg_ram(bit(value, 0));
            b.prg_ram_writable = bit(value, 1);
        }
    }

    void write_control(unsigned port, u8 value) {
        switch (port) {
        case 0:
            counter = reload[3] << 12 | reload[2] << 8 | reload[1] << 4 | reload[0];
            irq_ = false;
            break;
        case 1:
            mask = bit(value, 3) ? 0xF : bit(value, 2) ? 0xFF : bit(value, 1) ? 0xFFF : 0xFFFF;
            counting = bit(value, 0);
            irq_ = false;
            break;
        case 2: b.set_mirroring(bit(value, 1) ? single_screen(bit(value, 0)) : vertical_if(bit(value, 0))); break;
        }
    }

    std::array<u8, 3> prg_registers = {};
    std::array<u8, 8> chr_registers = {};
    std::array<u32, 4> reload = {};
    u32 counter = 0;
    u32 mask = 0xFFFF; ///< The part of the counter that counts; the rest stands still.
    bool counting = false;
    bool irq_ = false;
};

/// Mappers 72 and 92: the JF-17 and JF-19. The top two bits of one latch clock its low bits into two more.
class Jf17 final : public Saved<Jf17> {
public:
    Jf17(const RomImage& image, Ticks cycle, bool fixed_first) : Saved(image, cycle), fixed_first(fixed_first) {
        b.map_prg_16_16(0, b.prg_banks(16) - 1);
        b.map_chr(0, 8, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        const u8 before = std::exchange(latch, b.bus_conflict(address, value));
        const u8 risen = latch & ~before;
        if (bit(risen, 7)) {
            if (fixed_first) b.map_prg(2, 16, latch & 0x0F);
            else b.map_prg(0, 16, latch & 7);
        }
        if (bit(risen, 6)) b.map_chr(0, 8, latch & 0x0F);
    }

    void record(auto& r) { r(b, fixed(fixed_first), latch); }

private:
    bool fixed_first;
    u8 latch = 0;
};

/// Mapper 78: the JF-16, whose latch picks a nametable page, and Irem's variant, where it picks the mirroring.
class Jf16 final : public discrete::Latched<Jf16> {
public:
    Jf16(const RomImage& image, Ticks cycle) : Latched(image, cycle) {
        // Images without a submapper mark the variant with the four-screen flag. Neither board has the RAM for it.
        hv_mirroring = image.info.submapper == 0 ? b.four_screen : image.info.submapper == 3;
        b.four_screen = false;
        b.map_last_prg(16);
        latch(0);
    }

    void latch(u8 value) {
        b.map_prg(0, 16, value & 7);
        b.map_chr(0, 8, value >> 4);
        b.set_mirroring(hv_mirroring ? vertical_if(bit(value, 3)) : single_screen(bit(value, 3)));
    }

    void record(auto& r) { r(b, fixed(hv_mirroring)); }

private:
    bool hv_mirroring;
};

/// Mapper 86: the JF-13, a latch at $6000. The speech chip has $7000.
class Jf13 final : public Saved<Jf13> {
public:
    Jf13(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        latch(0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xF000) == 0x6000) latch(value);
    }

private:
    void latch(u8 value) { b.map_whole(value >> 4 & 3, bit(value, 6) << 2 | (value & 3)); }
};

/// Mapper 140: the JF-11 and JF-14, GxROM with its latch moved to $6000.
class Jf11 final : public Saved<Jf11> {
public:
    Jf11(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        latch(0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_ram_window(address)) latch(value);
    }

private:
    void latch(u8 value) { b.map_whole(value >> 4 & 3, value & 0x0F); }
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 18: return make<Ss88006>(image, cycle);
    case 72:
    case 92: return make<Jf17>(image, cycle, mapper == 92);
    case 78: return make<Jf16>(image, cycle);
    case 86: return make<Jf13>(image, cycle);
    case 140: return make<Jf11>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::jaleco
