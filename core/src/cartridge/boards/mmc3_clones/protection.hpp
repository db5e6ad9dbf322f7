#pragma once

#include "cartridge/boards/mmc3_clones/clone.hpp"

/// Boards with a protection device that the game questions, or that has a say in the banking.
namespace trevane::cartridge::mmc3_clones {

/// Mapper 121: an index written to $8003 lets bank data, bit-reversed, take over a PRG window.
class A9711 final : public Clone<A9711> {
public:
    A9711(const RomImage& image, Ticks cycle)
        : Clone(image, cycle), big_chr(image.chr.size() > 256 * KiB), big_prg(image.prg.size() > 256 * KiB) {
        b.prg_ram_enabled = false;
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_5000_page(address)) return ANSWERS[array_index];
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_5000_page(address)) {
            if ((address & 0x0180) == 0x0180 && big_prg) outer = value >> 7;
            array_index = value & 3;
        } else if ((address & 0xE003) == 0x8003) write_index(value);
        else if ((address & 0xE003) == 0x8001) write_data(value);
        else return base_cpu_write(address, value);
        update();
    }

    i64 prg_bank(unsigned window, i64 inner) const {
        const i64 bank = overrides[window].value_or(inner);
        return big_prg ? outer << 5 | (bank & 0x1F) : bank;
    }

    i64 chr_bank(unsigned window, i64 inner) const { return (big_chr ? window / 4 : outer) << 8 | inner; }

    void record(auto& r) {
        r(b, m, overrides, protection_index, protection_value, below(ANSWERS.size(), array_index), outer,
          fixed(big_chr), fixed(big_prg));
    }

private:
    static constexpr std::array<u8, 4> ANSWERS = {0x83, 0x83, 0x42, 0x00};

    void write_index(u8 value) {
        m.bank_select = value;
        protection_index = value & 0x3F;
        switch (protection_index) {
        case 0x20:
        case 0x26:
        case 0x29:
        case 0x2B:
        case 0x3C:
        case 0x3F: overrides[3] = protection_value; break;
        case 0x28: overrides[2] = protection_value; break;
        case 0x2A: overrides[1] = protection_value; break;
        case 0x2C:
            if (protection_value != 0) overrides[3] = protection_value;
            break;
        case 0x2F: break;
        default: overrides = {};
        }
    }

    void write_data(u8 value) {
        m.registers[m.bank_select & 7] = value;
        protection_value = (value & 0xC0) | reversed_bits(value, 6);
        if (protection_index == 0x26) overrides[3] = protection_value;
        else if (protection_index == 0x28) overrides[2] = protection_value;
        else if (protection_index == 0x2A) overrides[1] = protection_value;
    }

    std::array<std::optional<i64>, 4> overrides = {};
    u8 protection_index = 0;
    u8 protection_value = 0;
    u64 array_index = 0;
    u8 outer = 0;
    bool big_chr;
    bool big_prg;
};

/// Mapper 208: 32 KiB PRG banks, and four bytes at $5800 that are stored under a key. Submapper 1 has no
/// protection and takes its bank from R6.
class Gouder208 final : public Clone<Gouder208> {
public:
    Gouder208(const RomImage& image, Ticks cycle) : Clone(image, cycle), plain(image.info.submapper == 1) {
        b.prg_ram_enabled = false;
        if (!plain) b.set_mirroring(Mirroring::Vertical);
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (!plain && (address & 0xF800) == 0x5800) return protection[address & 3];
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (plain) return base_cpu_write(address, value);
        switch (address & 0xF800) {
        case 0x4800:
        case 0x6800:
            prg_mode = value;
            b.set_mirroring(horizontal_if(bit(value, 5)));
            return update();
        case 0x5000: index = value; break;
        case 0x5800: protection[address & 3] = value ^ KEYS[(index >> 5 & 6) | bit(index, 4)][index & 15]; break;
        default:
            if (address >= 0x8000 && (address & 0xE001) != 0xA000) base_cpu_write(address, value);
        }
    }

    i64 prg_bank(unsigned window, i64) const {
        return (plain ? m.registers[6] >> 2 : (prg_mode >> 3 & 2) | (prg_mode & 1)) * 4 + window;
    }

    void record(auto& r) { r(b, m, fixed(plain), prg_mode, index, protection); }

private:
    /// By bits 7, 6 and 4 of the index, then by its low nibble. Bit 5 plays no part.
    static constexpr std::array<std::array<u8, 16>, 8> KEYS = {{
        {0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x49, 0x19, 0x09, 0x59, 0x49, 0x19, 0x09},
        {0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x51, 0x41, 0x11, 0x01, 0x51, 0x41, 0x11, 0x01},
        {0x00, 0x10, 0x40, 0x50, 0x00, 0x10, 0x40, 0x50},
        {0x08, 0x18, 0x48, 0x58, 0x08, 0x18, 0x48, 0x58},
        {0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x58, 0x48, 0x18, 0x08, 0x58, 0x48, 0x18, 0x08},
        {0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x59, 0x50, 0x40, 0x10, 0x00, 0x50, 0x40, 0x10, 0x00},
        {0x01, 0x11, 0x41, 0x51, 0x01, 0x11, 0x41, 0x51},
        {0x09, 0x19, 0x49, 0x59, 0x09, 0x19, 0x49, 0x59},
    }};

    bool plain;
    u8 prg_mode = 0x11;
    u8 index = 0;
    std::array<u8, 4> protection = {};
};

/// Mapper 238: two bits written anywhere in $4020-$7FFF read back through a pair of gates.
class ContraFighter238 final : public Clone<ContraFighter238> {
public:
    ContraFighter238(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        return partly_driven(ANSWERS[protection], 0xFC);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) base_cpu_write(address, value);
        else if (address >= 0x4020) protection = value & 3;
    }

    void record(auto& r) { r(b, m, below(ANSWERS.size(), protection)); }

private:
    static constexpr std::array<u8, 4> ANSWERS = {0, 2, 2, 3};

    u64 protection = 0;
};

/// Mapper 254: from a reset until the first bank select, the PRG RAM reads XORed with the $A001 value.
class XorRam254 final : public Clone<XorRam254> {
public:
    XorRam254(const RomImage& image, Ticks cycle) : Clone(image, cycle) { update(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        const std::optional<u8> data = b.base_cpu_read(address);
        if (data && scrambling && in_ram_window(address)) return *data ^ xor_mask;
        return data;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE001) == 0x8000) scrambling = false;
        if ((address & 0xE001) == 0xA001) xor_mask = value;
        base_cpu_write(address, value);
    }

    void m2_gap(Ticks) override { scrambling = true; }

    void record(auto& r) { r(b, m, xor_mask, scrambling); }

private:
    u8 xor_mask = 0;
    bool scrambling = true;
};

/// Mapper 292: reading $6000 copies the last byte written anywhere into one of two extra CHR registers.
class Bmw8544 final : public GatedClone<Bmw8544> {
public:
    Bmw8544(const RomImage& image, Ticks cycle) : GatedClone(image, cycle) { update(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (!in_ram_window(address) || !ram_selected()) return b.base_cpu_read(address);
        extra[bit(index, 5)] = data_latch;
        update();
        return std::nullopt;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        data_latch = value;
        if (!in_ram_window(address)) base_cpu_write(address, value);
        else if (ram_selected()) index = value;
    }

    i64 chr_bank(unsigned window, i64) const {
        if (window >= 4) return (extra[1] & 0x3F) * 4 + (window & 3);
        if (window >= 2) return bit(extra[1], 6) << 8 | with_bits(m.registers[m.chr_inverted() ? 4 : 1], 1, window);
        return (first_chr_register() >> 1 ^ extra[0]) * 2 + window;
    }

    void record(auto& r) { r(b, m, extra, data_latch, index, ram_control); }

private:
    std::array<u8, 2> extra = {};
    u8 data_latch = 0;
    u8 index = 0;
};

} // namespace trevane::cartridge::mmc3_clones
