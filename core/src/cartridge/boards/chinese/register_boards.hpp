#pragma once

#include "cartridge/connector.hpp"

/// Boards with a few registers of their own.
namespace trevane::cartridge::chinese {

/// Mapper 112: an MMC3's banks in another order, behind an index port at $8000 and a data port at $A000.
class Asder112 final : public Saved<Asder112> {
public:
    Asder112(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_last_prg(8, 2);
        b.set_mirroring(Mirroring::Vertical);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE001) {
        case 0x8000: select = value & 7; break;
        case 0xA000:
            if (select < 2) b.map_prg(select, 8, value);
            else if (select < 4) b.map_chr(2 * (select - 2), 2, value >> 1);
            else b.map_chr(select, 1, value);
            break;
        case 0xE000: return b.set_mirroring(horizontal_if(bit(value, 0)));
        default: return b.base_cpu_write(address, value);
        }
    }

    void record(auto& r) { r(b, below(8, select)); }

private:
    u8 select = 0;
};

/// Mapper 156: Daou's ASIC, with CHR banks of nine bits.
class Daou156 final : public Saved<Daou156> {
public:
    Daou156(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_last_prg(16);
        b.set_mirroring(Mirroring::SingleLower);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xFFF0) == 0xC000) {
            const unsigned window = (address >> 1 & 4) | (address & 3);
            u16& bank = chr_regs[window];
            bank = bit(address, 2) ? with_high_byte(bank, value & 1) : with_low_byte(bank, value);
            b.map_chr(window, 1, bank);
        } else if (address == 0xC010) b.map_prg(0, 16, value & 0x0F);
        else if (address == 0xC014)
            b.set_mirroring(bit(value, 1) ? Mirroring::SingleLower : horizontal_if(bit(value, 0)));
        else b.base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, chr_regs); }

private:
    std::array<u16, 8> chr_regs = {};
};

/// Mapper 515: a karaoke cartridge. Its own ROM is the image's last MiB; what comes before is a plug-in song ROM.
class Noraebang515 final : public Saved<Noraebang515> {
public:
    Noraebang515(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), internal_base(b.prg.size() >= MiB ? (b.prg.size() - MiB) / (16 * KiB) : 0) {
        b.map_prg_16_16(internal_base, b.prg_banks(16) - 1);
        b.map_chr(0, 8, 0);
        b.prg_ram_enabled = false;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE00F) == 0x8000) b.map_prg(0, 16, (value & 0x7F) + (bit(value, 7) ? internal_base : 0));
    }

    void record(auto& r) { r(b, fixed(internal_base)); }

private:
    u64 internal_base;
};

/// Mapper 241: a latch for 32 KiB of PRG. Mapper 177 spends its upper bits on the mirroring and the RAM bank; its
/// submapper 1 gives each quarter of the screen a first pattern table of its own.
class Hengge final : public Saved<Hengge> {
public:
    Hengge(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), mirroring_control(image.info.mapper == 177),
          chr_ram_mode(mirroring_control && image.info.submapper == 1) {
        if (chr_ram_mode && b.chr.size() < 16 * KiB) b.chr = Memory(16 * KiB);
        b.map_prg(0, 32, 0);
        b.map_chr(0, 4, 0);
        b.map_chr(4, 4, chr_ram_mode ? 3 : 1);
    }

    bool watches_ppu_address() const override { return true; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        latch = value;
        if (!mirroring_control) return b.map_prg(0, 32, value);
        b.map_prg(0, 32, value & 0x1F);
        b.prg_ram_offset = b.prg_ram.wrap((value >> 6) * 8 * KiB);
        if (!chr_ram_mode) b.set_mirroring(horizontal_if(bit(value, 5)));
    }

    void ppu_address(u16 address, Ticks) override {
        if (chr_ram_mode && (address & 0x3000) == 0x2000) b.map_chr(0, 4, address >> 8 & 3);
    }

    void record(auto& r) { r(b, fixed(mirroring_control), fixed(chr_ram_mode), latch); }

private:
    bool mirroring_control;
    bool chr_ram_mode;
    u8 latch = 0;
};

/// Mapper 518: registers at $5000 and $5200, and a mode in which each nametable page has its own first pattern
/// table.
class Dance2000 final : public Saved<Dance2000> {
public:
    Dance2000(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.replace_chr_with_ram(8 * KiB);
        b.map_chr(0, 8, 0);
        update();
    }

    bool watches_ppu_address() const override { return true; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address == 0x5000) prg_reg = value;
        else if (address == 0x5200) mode = value;
        else return b.base_cpu_write(address, value);
        update();
    }

    void ppu_address(u16 address, Ticks) override {
        if (bit(address, 13) && !a13) latched_a10 = b.base_ciram_a10(address).value_or(false);
        a13 = bit(address, 13);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        return b.base_ppu_read(address < 0x1000 && bit(mode, 1) ? latched_a10 << 12 | address : address);
    }

    void record(auto& r) { r(b, prg_reg, mode, a13, below(2, latched_a10)); }

private:
    void update() {
        if (bit(mode, 2)) b.map_prg(0, 32, prg_reg & 0x7F);
        else b.map_prg_16_16(prg_reg & 0x7F, 0);
        b.set_mirroring(horizontal_if(bit(mode, 0)));
    }

    u8 prg_reg = 0;
    u8 mode = 0;
    u16 a13 = 0;
    u8 latched_a10 = 0;
};

} // namespace trevane::cartridge::chinese
