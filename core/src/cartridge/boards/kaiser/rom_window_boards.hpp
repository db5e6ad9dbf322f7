#pragma once

#include <algorithm>

#include "cartridge/boards/kaiser/rom_window.hpp"

/// Boards with ROM below $8000 and no timer. Some have RAM among the ROM, where the game kept its variables.
namespace trevane::cartridge::kaiser {

/// Mapper 120: a data latch for the bank at $6000.
class Lh15 final : public RomWindow<Lh15> {
public:
    Lh15(const RomImage& image, Ticks cycle) : RomWindow(image, cycle) { b.map_prg(0, 32, 2); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (is_4100(address)) bank6000 = value & 7;
    }
};

/// Mapper 306: an address latch for the bank at $6000, which never reaches the four fixed banks.
class Kaiser306 final : public RomWindow<Kaiser306> {
public:
    Kaiser306(const RomImage& image, Ticks cycle) : RomWindow(image, cycle, 8) {
        b.set_mirroring(Mirroring::Vertical);
        b.map_prg(0, 32, 3);
    }

    void cpu_write(u16 address, u8, Ticks) override {
        if ((address & 0xD903) != 0xD903) return;
        bank6000 = bit(address, 6) ? std::min(address >> 2 & 0x0F, 11) : 8 | (address >> 2 & 3);
    }
};

/// Mapper 304: one of two banks at $6000.
class Board09034A final : public RomWindow<Board09034A> {
public:
    Board09034A(const RomImage& image, Ticks cycle) : RomWindow(image, cycle, 4) { b.map_prg(0, 32, 0); }

    CpuRead cpu_read(u16 address, Ticks time) override {
        if (address >= 0x4042 && address <= 0x4055) return 0xFF;
        return RomWindow::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address == 0x4027) bank6000 = 4 + (value & 1);
    }
};

/// Mapper 125: the bank at $6000 is switched by writing to it; RAM at $C000.
class Whirlwind125 final : public RomWindow<Whirlwind125> {
public:
    Whirlwind125(const RomImage& image, Ticks cycle) : RomWindow(image, cycle) { map_windows({12, 13, 0, 15}); }

    CpuRead cpu_read(u16 address, Ticks time) override {
        if ((address & 0xE000) == 0xC000) return ram[address & 0x1FFF];
        return RomWindow::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE000) == 0x6000) bank6000 = value & 0x0F;
        else if ((address & 0xE000) == 0xC000) ram.write(address & 0x1FFF, value);
    }

    void record(auto& r) { r(b, ram, bank6000); }

private:
    Memory ram{8 * KiB};
};

/// Mapper 103: two RAMs lie over the ROM, at $6000 and $B800. Hidden from reads, they still take writes.
class DokiDoki103 final : public RomWindow<DokiDoki103> {
public:
    DokiDoki103(const RomImage& image, Ticks cycle) : RomWindow(image, cycle) { b.map_prg(0, 32, 3); }

    CpuRead cpu_read(u16 address, Ticks time) override {
        if (!rom_only && in_ram(LOW_RAM, address)) return low_ram[address - LOW_RAM];
        if (!rom_only && in_ram(HIGH_RAM, address)) return high_ram[address - HIGH_RAM];
        return RomWindow::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_ram(LOW_RAM, address)) return low_ram.write(address - LOW_RAM, value);
        if (in_ram(HIGH_RAM, address)) return high_ram.write(address - HIGH_RAM, value);
        switch (address & 0xF000) {
        case 0x8000: bank6000 = value & 0x0F; break;
        case 0xE000: return b.set_mirroring(horizontal_if(bit(value, 3)));
        case 0xF000: rom_only = bit(value, 4);
        }
    }

    void record(auto& r) { r(b, low_ram, high_ram, rom_only, bank6000); }

private:
    static constexpr u16 LOW_RAM = 0x6000, HIGH_RAM = 0xB800;

    static bool in_ram(u16 start, u16 address) { return address >= start && address < start + 8 * KiB; }

    Memory low_ram{8 * KiB};
    Memory high_ram{8 * KiB};
    bool rom_only = false;
};

/// Mapper 522: the PRG banks of a Namco 108, with RAM at $C000 and the bank that belongs there at $6000.
class Kaiser522 final : public Saved<Kaiser522> {
public:
    Kaiser522(const RomImage& image, Ticks cycle) : Saved(image, cycle), second_last(b.prg_banks(8) - 2) {
        b.prg_ram_enabled = false;
        b.map_prg(3, 8, second_last + 1);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        switch (address & 0xE000) {
        case 0x6000: return read_rom(b, 8, second_last, address);
        case 0xC000: return ram[address & 0x1FFF];
        default: return b.base_cpu_read(address);
        }
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE000) == 0xC000) ram.write(address & 0x1FFF, value);
        else if ((address & 0xE001) == 0x8000) select = value & 7;
        else if ((address & 0xE001) == 0x8001 && select >= 6) b.map_prg(select - 6, 8, value);
    }

    void record(auto& r) { r(b, ram, below(8, select), fixed(second_last)); }

private:
    Memory ram{8 * KiB};
    u8 select = 0;
    i64 second_last;
};

/// Mapper 307: a Namco 108 whose CHR registers choose the nametables, with 4 KiB each of RAM and of fixed ROM at
/// $6000 and, the other way round, at $A000.
class Kaiser307 final : public Saved<Kaiser307> {
public:
    Kaiser307(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_prg(3, 8, 15);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        switch (address & 0xF000) {
        case 0x6000:
        case 0xB000: return ram[address & 0x1FFF];
        case 0x7000: return read_rom(b, 4, 15, address);
        case 0xA000: return read_rom(b, 4, 28, address);
        default: return b.base_cpu_read(address);
        }
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF000) {
        case 0x6000:
        case 0xB000: return ram.write(address & 0x1FFF, value);
        case 0x8000:
        case 0x9000:
            if (!bit(address, 0)) select = value & 7;
            else if (select >= 6) b.map_prg(select == 6 ? 0 : 2, 8, value);
            else if (select >= 2) pages[reversed_bits(select - 2, 2)] = value & 1;
        }
    }

    std::optional<bool> ciram_a10(u16 address) override { return pages[address >> 10 & 3] != 0; }

    void record(auto& r) { r(b, ram, below(8, select), pages); }

private:
    Memory ram{8 * KiB};
    u8 select = 0;
    std::array<u8, 4> pages = {};
};

/// Mapper 302: a VRC2 whose eight CHR registers bank $6000-$9FFF in pieces of 2 KiB.
class Ks7057 final : public Saved<Ks7057> {
public:
    Ks7057(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_prg(1, 8, 13);
        b.map_prg(2, 16, 7);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x6000 && address < 0xA000) return read_rom(b, 2, small[address >> 11 & 7], address);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE000) == 0x8000) b.set_mirroring(vertical_if(bit(value, 0)));
        else if (address >= 0xB000 && address < 0xF000) {
            u8& bank = small[((address >> 12) - 0xB) * 2 + bit(address, 1)];
            bank = with_nibble(bank, bit(address, 0), value);
        }
    }

    void record(auto& r) { r(b, small); }

private:
    std::array<u8, 8> small = {};
};

/// Mapper 305: four banks of 2 KiB at $6000. From $8000 lie the first sixteen such banks, last to first.
class Kaiser305 final : public Saved<Kaiser305> {
public:
    Kaiser305(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.set_mirroring(Mirroring::Vertical);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address < 0x6000) return std::nullopt;
        return read_rom(b, 2, bank(address), address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE000) == 0x8000) regs[address >> 11 & 3] = value;
    }

    void record(auto& r) { r(b, regs); }

private:
    i64 bank(u16 address) const { return address < 0x8000 ? regs[address >> 11 & 3] : ~address >> 11 & 0x0F; }

    std::array<i64, 4> regs = {};
};

} // namespace trevane::cartridge::kaiser
