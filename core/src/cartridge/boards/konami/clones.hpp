#pragma once

#include "cartridge/boards/konami/vrc24.hpp"
#include "cartridge/eeprom.hpp"

/// Unlicensed boards around a copy of the VRC2 or the VRC4.
namespace trevane::cartridge::konami {

/// The image with the wiring of a VRC2 on A0 and A1.
inline RomImage vrc2b(const RomImage& image) { return rewired(image, 23, 3); }

/// Mapper 183: a VRC4 with ROM at $6000, whose bank is latched from the address of a write there.
class ShuiGuan183 final : public Vrc24Like<ShuiGuan183> {
public:
    ShuiGuan183(const RomImage& image, Ticks cycle) : Vrc24Like(vrc4e(image), cycle) { update_prg(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return b.read_prg_bank(8, bank6000, address);
        return vrc24_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) vrc24_cpu_write(address, value);
        else if (address >= 0x6000) bank6000 = address & 0x0F;
    }

    void record(auto& r) { r(b, v, below(16, bank6000)); }

private:
    u64 bank6000 = 0;
};

/// Mapper 222: a VRC2 beside two four-bit counters that step every 128 cycles. On submapper 2 one write fills
/// both halves of a CHR register.
class Ninja222 final : public Vrc24Like<Ninja222> {
public:
    Ninja222(const RomImage& image, Ticks cycle)
        : Vrc24Like(vrc2b(image), cycle), whole_chr(image.info.submapper == 2) {
        v.counts_m2 = true;
        update_prg();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0xF000) write_counter(address, value);
        else if (address < 0xB000 || !whole_chr) vrc24_cpu_write(address, value);
        else if (!bit(address, 0)) {
            vrc24_cpu_write(address, value & 0x0F);
            vrc24_cpu_write(address + 1, value >> 4);
        }
    }

    void m2(Ticks) override {
        divider = loading || v.vrc_irq.irq ? 0 : (divider + 1) & 0x3FFF;
        if ((divider & 0x7F) != 0x40) return;

        // The carry ripples as the low half reaches 15, not as it leaves it.
        const u8 low = (count + 1) & 0x0F;
        count = with_bits(count, 0x0F, low) + (low == 0x0F ? 0x10 : 0);
        if (count >= 0xF0) v.vrc_irq.irq = true;
    }

    void record(auto& r) { r(b, v, fixed(whole_chr), loading, count, divider); }

private:
    void write_counter(u16 address, u8 value) {
        if (bit(address, 0)) {
            v.vrc_irq.irq = false;
            if (loading) count = value;
        } else loading = !bit(address, 1);
    }

    bool whole_chr;
    bool loading = true;
    u8 count = 0;
    u16 divider = 0;
};

/// Mapper 266: a VRC4 with A13 and A14 crossed, its PRG registers replaced by a latch for 32 KiB.
class CityFighter266 final : public Vrc24Like<CityFighter266> {
public:
    CityFighter266(const RomImage& image, Ticks cycle) : Vrc24Like(vrc4e(image), cycle) { update_prg(); }

    void update_prg() { b.map_prg(0, 32, prg32); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xF80C) == 0x900C) {
            prg32 = value >> 2 & 3;
            update_prg();
        } else if (address >= 0xA000) vrc24_cpu_write(swap_bits(address, 13, 14), value);
        else if (address < 0x8000 || (address & 0xF00C) == 0x9000) vrc24_cpu_write(address, value);
    }

    void record(auto& r) { r(b, v, below(4, prg32)); }

private:
    u64 prg32 = 0;
};

/// Mapper 272: a VRC2 with a second chip that adds one-screen mirroring and counts the falls of the picture
/// unit's A13. Both chips see every write.
class KidDracula272 final : public Vrc24Like<KidDracula272> {
public:
    KidDracula272(const RomImage& image, Ticks cycle) : Vrc24Like(vrc2b(image), cycle) { update_prg(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        vrc24_cpu_write(address, value);
        if (address < 0x8000) return;
        switch (address & 0xC00C) {
        case 0x8004: extended = value & 3; break;
        case 0x800C: v.vrc_irq.irq = true; break;
        case 0xC004: v.vrc_irq.irq = false; break;
        case 0xC008: running = true; break;
        case 0xC00C:
            v.vrc_irq.irq = running = false;
            count = 0;
            break;
        }
        if ((address & 0xF003) == 0x9000) arrangement = horizontal_if(bit(value, 0));
        b.set_mirroring(bit(extended, 1) ? single_screen(bit(extended, 0)) : arrangement);
    }

    bool watches_ppu_address() const override { return true; }
    void ppu_address(u16 address, Ticks) override {
        const bool falls = a13 && !bit(address, 13);
        a13 = address & 0x2000;
        if (!falls || !running || ++count < FALLS_PER_IRQ) return;
        count = 0;
        v.vrc_irq.irq = true;
    }

    void record(auto& r) {
        r(b, v, up_to(Mirroring::Vertical, arrangement), extended, a13, below(FALLS_PER_IRQ, count), running);
    }

private:
    static constexpr i32 FALLS_PER_IRQ = 86;

    Mirroring arrangement = Mirroring::Vertical;
    u8 extended = 0;
    u16 a13 = 0;
    i32 count = 0;
    bool running = false;
};

/// Mapper 298: a VRC4 whose acknowledge leaves the counter running.
class Tf1201 final : public Vrc24Like<Tf1201> {
public:
    Tf1201(const RomImage& image, Ticks cycle) : Vrc24Like(rewired(image, 25, 1), cycle) { update_prg(); }

    void irq_acknowledge() { v.vrc_irq.irq = false; }
};

/// Mapper 308: a VRC2 beside a 12-bit divider and a four-bit down-counter. The interrupt line is a gate on the two,
/// not a latch, and so falls again by itself.
class Th2131 final : public Vrc24Like<Th2131> {
public:
    Th2131(const RomImage& image, Ticks cycle) : Vrc24Like(vrc2b(image), cycle) {
        v.counts_m2 = true;
        update_prg();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF003) {
        case 0xF000:
            v.vrc_irq.irq = counting = false;
            low = 0;
            break;
        case 0xF001: counting = true; break;
        case 0xF003: high = value >> 4; break;
        default: vrc24_cpu_write(address, value);
        }
    }

    void m2(Ticks) override {
        if (!counting) return;
        low = (low + 1) & 0xFFF;
        if (low == 0x800) high = (high - 1) & 0x0F;
        v.vrc_irq.irq = high == 0 && low < 0x800;
    }

    void record(auto& r) { r(b, v, low, high, counting); }

private:
    u16 low = 0;
    u8 high = 0;
    bool counting = false;
};

/// Mapper 529: a VRC4 that banks 16 KiB of PRG, and may have a serial EEPROM where others have RAM.
class T230 final : public Vrc24Like<T230> {
public:
    T230(const RomImage& image, Ticks cycle) : Vrc24Like(vrc4e(image), cycle) {
        if (image.info.prg_nvram != 0) eeprom = eeprom::Microwire::c93c56();
        b.prg_ram = Memory();
        update_prg();
    }

    void update_prg() { b.map_prg_16_16(v.prg_registers[1], b.prg_banks(16) - 1); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_5000_page(address) && eeprom) return partly_driven(eeprom->output, 0xFE);
        return vrc24_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0x8800) == 0x8800 && eeprom) eeprom->lines(bit(value, 2), bit(value, 1), bit(value, 0));
        if (address >= 0x9000) vrc24_cpu_write(address, value);
    }

    std::optional<Bytes> battery_ram() const override {
        if (!eeprom) return std::nullopt;
        return eeprom->memory.to_bytes();
    }

    void restore(ByteSpan data) override {
        if (eeprom) eeprom->memory.copy_from(data);
    }

    void record(auto& r) { r(b, v, fixed_shape(eeprom)); }

private:
    std::optional<eeprom::Microwire> eeprom;
};

/// Mapper 530: a VRC4 that takes its A12 from A3, with two PRG lines and two CHR lines crossed.
class Ax5705 final : public Vrc24Like<Ax5705> {
public:
    Ax5705(const RomImage& image, Ticks cycle) : Vrc24Like(rewired(image, 23, 1), cycle) { update_prg(); }

    void map_prg(unsigned window, unsigned size_kib, i64 bank) {
        b.map_prg(window, size_kib, swap_bits(bank, 1, 3));
    }
    void map_chr(unsigned first, unsigned count, i64 bank) { b.map_chr(first, count, swap_bits(bank, 5, 6)); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        vrc24_cpu_write(address < 0x8000 ? address : (address & 0xE003) | bit(address, 3) << 12, value);
    }
};

} // namespace trevane::cartridge::konami
