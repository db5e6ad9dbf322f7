#include "cartridge/boards/sunsoft.hpp"

#include <algorithm>

#include "cartridge/boards/discrete.hpp"

namespace trevane::cartridge::sunsoft {
namespace {

/// Mapper 184: the Sunsoft-1, a latch at $6000 for two 4 KiB CHR banks. The second one's top line is tied high.
class Sunsoft1 final : public Saved<Sunsoft1> {
public:
    Sunsoft1(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_prg(0, 32, 0);
        latch(0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_ram_window(address)) latch(value);
    }

private:
    void latch(u8 value) {
        b.map_chr(0, 4, value & 7);
        b.map_chr(4, 4, 4 | (value >> 4 & 3));
    }
};

/// Mappers 89 and 93: the Sunsoft-2 latch. On 93's board, the Sunsoft-3R, it only switches the CHR RAM on and off.
class Sunsoft2 final : public discrete::Latched<Sunsoft2> {
public:
    Sunsoft2(const RomImage& image, Ticks cycle, bool sunsoft_3r) : Latched(image, cycle), sunsoft_3r(sunsoft_3r) {
        b.map_prg_16_16(0, b.prg_banks(16) - 1);
        b.map_chr(0, 8, 0);
        if (!sunsoft_3r) b.set_mirroring(Mirroring::SingleLower);
    }

    void latch(u8 value) {
        b.map_prg(0, 16, value >> 4 & 7);
        if (sunsoft_3r) chr_enabled = bit(value, 0);
        else {
            b.map_chr(0, 8, bit(value, 7) << 3 | (value & 7));
            b.set_mirroring(single_screen(bit(value, 3)));
        }
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address < 0x2000 && !chr_enabled) return std::nullopt;
        return b.base_ppu_read(address);
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000 || chr_enabled) b.base_ppu_write(address, value);
    }

    void record(auto& r) { r(b, fixed(sunsoft_3r), chr_enabled); }

private:
    bool sunsoft_3r;
    bool chr_enabled = true;
};

/// Mapper 67: the Sunsoft-3, with 2 KiB CHR banks and a one-shot cycle counter.
class Sunsoft3 final : public Saved<Sunsoft3> {
public:
    Sunsoft3(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_last_prg(16); }

    bool counts_m2() const override { return true; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        switch (address & 0xF800) {
        case 0x8800:
        case 0x9800:
        case 0xA800:
        case 0xB800: return b.map_chr(2 * (address >> 12 & 3), 2, value);
        case 0xC800:
            counter = high_next ? with_high_byte(counter, value) : with_low_byte(counter, value);
            high_next = !high_next;
            break;
        case 0xD800:
            counting = bit(value, 4);
            high_next = true;
            break;
        case 0xE800: return b.set_mirroring(two_bit_mirroring(value));
        case 0xF800: return b.map_prg(0, 16, value & 0x0F);
        default: irq_ = false; // Any address with A11 low acknowledges.
        }
    }

    void m2(Ticks) override {
        if (!counting || counter-- != 0) return;
        counting = false;
        irq_ = true;
    }

    bool irq() const override { return irq_; }

    void record(auto& r) { r(b, counter, counting, high_next, irq_); }

private:
    u16 counter = 0;
    bool counting = false;
    bool high_next = true;
    bool irq_ = false;
};

/// A Sunsoft-4 cartridge with a slot for a second, smaller one, whose ROM an image holds after the internal one.
/// A licence chip lets that ROM answer only for a while after each write to the disabled RAM.
struct Dual {
    static constexpr u32 GRACE_CYCLES = 107520;

    explicit Dual(const Banked& b)
        : internal_banks(std::min<i64>(b.prg_banks(16), 8)), external_banks(b.prg_banks(16) - internal_banks) {}

    /// Takes a write to the PRG register and answers the bank.
    i64 select(u8 value) {
        external = !bit(value, 3);
        const i64 bank = value & 7;
        return external && external_banks != 0 ? internal_banks + modulo(bank, external_banks) : bank;
    }

    bool silent() const { return external && timer == 0; }

    void record(auto& r) {
        r(fixed(internal_banks), fixed(external_banks), external, within(0, GRACE_CYCLES, timer));
    }

    i64 internal_banks;
    i64 external_banks;
    bool external = false;
    u32 timer = 0;
};

/// Mapper 68: the Sunsoft-4, which can put two pages of CHR ROM in the place of the console's nametables.
class Sunsoft4 final : public Saved<Sunsoft4> {
public:
    Sunsoft4(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        if (image.info.submapper == 1) dual.emplace(b);
        b.prg_ram_enabled = false;
        b.map_prg(2, 16, (dual ? dual->internal_banks : b.prg_banks(16)) - 1);
    }

    bool counts_m2() const override { return dual.has_value(); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (dual && dual->silent() && (address & 0xC000) == 0x8000) return std::nullopt;
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF000) {
        case 0x6000:
        case 0x7000:
            if (dual && !b.prg_ram_enabled) dual->timer = Dual::GRACE_CYCLES;
            return b.base_cpu_write(address, value);
        case 0x8000:
        case 0x9000:
        case 0xA000:
        case 0xB000: return b.map_chr(2 * (address >> 12 & 3), 2, value);
        case 0xC000:
        case 0xD000: nametable_banks[bit(address, 12)] = UPPER_HALF | value; break;
        case 0xE000:
            b.set_mirroring(two_bit_mirroring(value));
            rom_nametables = bit(value, 4);
            break;
        case 0xF000:
            b.map_prg(0, 16, dual ? dual->select(value) : value & 0x0F);
            b.enable_prg_ram(bit(value, 4));
            break;
        }
    }

    void m2(Ticks) override {
        if (dual && dual->timer != 0) --dual->timer;
    }

    std::optional<bool> ciram_a10(u16 address) override {
        if (rom_nametables) return std::nullopt;
        return b.base_ciram_a10(address);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address < 0x2000) return b.base_ppu_read(address);
        const bool page = b.base_ciram_a10(address).value_or(false);
        return b.chr[nametable_banks[page] * KiB + (address & 0x3FF)];
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x2000) b.base_ppu_write(address, value);
    }

    void record(auto& r) { r(b, rom_nametables, within(UPPER_HALF, 0xFF, nametable_banks), fixed_shape(dual)); }

private:
    static constexpr u64 UPPER_HALF = 0x80; ///< The chip holds its top CHR line high for nametables.

    bool rom_nametables = false;
    std::array<u64, 2> nametable_banks = {UPPER_HALF, UPPER_HALF};
    std::optional<Dual> dual;
};

/// Mapper 69: the FME-7, a command port and a parameter port for sixteen registers. The sound generator that the
/// 5B adds at $C000 is not emulated.
class Fme7 final : public Saved<Fme7> {
public:
    Fme7(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_last_prg(8); }

    bool counts_m2() const override { return true; }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (!in_ram_window(address) || ram_mapped()) return b.base_cpu_read(address);
        if (low_bank & RAM_SELECT) return std::nullopt;
        return b.read_prg_bank(8, low_bank & 0x3F, address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE000) {
        case 0x6000:
            if (ram_mapped()) b.base_cpu_write(address, value);
            break;
        case 0x8000: command = value & 0x0F; break;
        case 0xA000: return parameter(value);
        }
    }

    void m2(Ticks) override {
        if (counting && counter-- == 0 && irq_enabled) irq_ = true;
    }

    bool irq() const override { return irq_; }

    void record(auto& r) { r(b, below(16, command), low_bank, counter, counting, irq_enabled, irq_); }

private:
    static constexpr u8 RAM_SELECT = 0x40, RAM_ENABLE = 0x80;

    bool ram_mapped() const { return (low_bank & RAM_SELECT) && (low_bank & RAM_ENABLE); }

    void parameter(u8 value) {
        if (command < 8) return b.map_chr(command, 1, value);
        switch (command) {
        case 8: low_bank = value; break;
        case 9:
        case 10:
        case 11: return b.map_prg(command - 9, 8, value & 0x3F);
        case 12: return b.set_mirroring(two_bit_mirroring(value));
        case 13:
            irq_enabled = bit(value, 0);
            counting = bit(value, 7);
            irq_ = false;
            break;
        case 14: counter = with_low_byte(counter, value); break;
        case 15: counter = with_high_byte(counter, value); break;
        }
    }

    u8 command = 0;
    u8 low_bank = 0; ///< What $6000 shows.
    u16 counter = 0;
    bool counting = false;
    bool irq_enabled = false;
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 67: return make<Sunsoft3>(image, cycle);
    case 68: return make<Sunsoft4>(image, cycle);
    case 69: return make<Fme7>(image, cycle);
    case 89:
    case 93: return make<Sunsoft2>(image, cycle, mapper == 93);
    case 184: return make<Sunsoft1>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::sunsoft
