#pragma once

#include "cartridge/boards/multicart/latch.hpp"

/// Address latches that also answer reads, leave them unanswered or lock themselves.
namespace trevane::cartridge::multicart {

/// Mapper 59: the T3H53. The latch can put two jumpers in place of the ROM, and lock itself until the next reset.
class AddressLatch59 final : public Latched<AddressLatch59> {
public:
    AddressLatch59(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0); }

    void latch(u16 address) {
        if (locked) return;
        b.map_nrom(address >> 4 & 7, !bit(address, 7));
        b.map_chr(0, 8, address & 7);
        b.set_mirroring(horizontal_if(bit(address, 3)));
        jumper_read = bit(address, 8);
        locked = bit(address, 9);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && jumper_read) return partly_driven(0, 0xFC);
        return b.base_cpu_read(address);
    }

    void m2_gap(Ticks) override { locked = false; }
    void record(auto& r) { r(b, locked, jumper_read); }

private:
    bool locked = false;
    bool jumper_read = false;
};

/// Mapper 63: the Powerful 250-in-1, which has more bank lines than ROMs; submapper 1 has one line fewer.
class Powerful63 final : public Latched<Powerful63> {
public:
    Powerful63(const RomImage& image, Ticks cycle) : Latched(image, cycle), narrow(image.info.submapper == 1) {
        latch(0);
    }

    void latch(u16 address) {
        const u64 bank = address >> 2 & (narrow ? 0x7F : 0xFF);
        const u64 a14 = bit(address, 1);
        banks = {bank & ~a14, bank | a14};
        b.map_prg_16_16(banks[0], banks[1]);
        b.set_mirroring(horizontal_if(bit(address, 0)));
        protect_chr(b, bit(address, narrow ? 9 : 10));
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && banks[bit(address, 14)] * 16 * KiB >= b.prg.size()) return std::nullopt;
        return b.base_cpu_read(address);
    }

    void record(auto& r) { r(b, fixed(narrow), below(256, banks)); }

private:
    bool narrow;
    std::array<u64, 2> banks = {};
};

/// Mapper 212: the Super HiK 300-in-1, whose menu checks for an inverted A4 on D7 at $6000-$7FFF.
class AddressLatch212 final : public Latched<AddressLatch212> {
public:
    AddressLatch212(const RomImage& image, Ticks cycle) : Latched(image, cycle) {
        b.prg_ram_enabled = false;
        latch(0);
    }

    void latch(u16 address) {
        b.map_nrom(address & 7, bit(address, 14));
        b.map_chr(0, 8, address & 7);
        b.set_mirroring(horizontal_if(bit(address, 3)));
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return partly_driven(bit(address, 4) ? 0 : 0x80, 0x70);
        return b.base_cpu_read(address);
    }
};

/// Mappers 225 and 255: the ET-4310, with four nibbles of RAM in which the menu outlasts a reset.
class AddressLatch225 final : public Multicart<AddressLatch225> {
public:
    AddressLatch225(const RomImage& image, Ticks cycle) : Multicart(image, cycle) { latch(0); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (reaches_cells(address)) return partly_driven(cells[address & 3], 0xF0);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) latch(address);
        else if (reaches_cells(address)) cells[address & 3] = value & 0x0F;
        else b.base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, below(16, cells)); }

private:
    static bool reaches_cells(u16 address) { return (address & 0xF800) == 0x5800; }

    void latch(u16 address) {
        const unsigned half = bit(address, 14) << 6;
        b.map_nrom(half | (address >> 6 & 0x3F), !bit(address, 12));
        b.map_chr(0, 8, half | (address & 0x3F));
        b.set_mirroring(horizontal_if(bit(address, 13)));
    }

    std::array<u8, 4> cells = {};
};

/// Mapper 235: the Golden Game 150-in-1, whose four ROM sockets are seldom all filled.
class GoldenGame235 final : public Latched<GoldenGame235> {
public:
    GoldenGame235(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0); }

    void latch(u16 address) {
        const unsigned bank_32k = (address >> 3 & 0x60) | (address & 0x1F);
        open_bus = bank_32k * (32 * KiB) >= b.prg.size();
        b.map_nrom(bank_32k << 1 | bit(address, 12), !bit(address, 11));
        b.set_mirroring(bit(address, 10) ? Mirroring::SingleLower : vertical_if(bit(address, 13)));
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && open_bus) return std::nullopt;
        return b.base_cpu_read(address);
    }

    void m2_gap(Ticks) override { latch(0); }
    void record(auto& r) { r(b, open_bus); }

private:
    bool open_bus = false;
};

/// Mappers 242 and 301: NROM and UNROM games in four blocks of 128 KiB. Mapper 227, the `wide` one, has eight.
/// With a battery the same boards carry a single role-playing game, and lack the UNROM mode.
class AddressLatch242 final : public Multicart<AddressLatch242> {
public:
    AddressLatch242(const RomImage& image, Ticks cycle, bool wide)
        : Multicart(image, cycle), wide(wide), submapper(image.info.submapper),
          rpg(b.battery && !(wide && (submapper == 1 || submapper == 2))), two_chips(b.prg.size() == 640 * KiB),
          chr_ram(has_chr_ram(b)), protects(!rpg && (wide || b.prg.size() >= 512 * KiB)) {
        do_latch(0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (pads_shown) return read_through_pads(b, address, wide ? 0x0F : 0x1F);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) do_latch(address);
        else b.base_cpu_write(address, value);
    }

    void m2_gap(Ticks) override { do_latch(0); }

    void record(auto& r) {
        r(b, fixed(wide), fixed(submapper), fixed(rpg), fixed(two_chips), fixed(chr_ram), fixed(protects), latch,
          pads_shown);
    }

private:
    static constexpr unsigned UPPER_512K = 32;

    void do_latch(u16 address) {
        latch = address;
        pads_shown = wide ? submapper == 1 && bit(address, 10) : bit(address, 8);

        const unsigned block = (address >> 2 & 0x18) | (wide && bit(address, 8) ? UPPER_512K : 0);
        const unsigned bank = block | (address >> 2 & 7);
        const unsigned a14 = bit(address, 0);
        const bool unrom = !rpg && !bit(address, 7);
        b.map_prg_16_16(in_chip(bank & ~a14), in_chip(unrom ? fixed_bank(block) : bank | a14));

        b.set_mirroring(horizontal_if(bit(address, 1)));
        protect_chr(b, protects && !unrom);
    }

    unsigned fixed_bank(unsigned block) const {
        if (bit(latch, 9)) return block | 7;
        return wide && submapper == 2 ? block & UPPER_512K : block;
    }

    /// The second chip, of 128 KiB, follows the first in the image.
    unsigned in_chip(unsigned bank) const {
        return two_chips && !wide && !bit(latch, 10) ? UPPER_512K | (bank & 7) : bank;
    }

    bool wide;
    u8 submapper;
    bool rpg;
    bool two_chips;
    bool chr_ram;
    bool protects; ///< The CHR RAM is read-only for NROM games.
    u16 latch = 0;
    bool pads_shown = false;
};

/// Mapper 380: the 970630C. A8 shows the pads, or on submapper 1 doubles the size of an UNROM game.
class Latch380 final : public Latched<Latch380, PrgRam::ReadOnly> {
public:
    Latch380(const RomImage& image, Ticks cycle) : Latched(image, cycle), submapper(image.info.submapper) {
        latch(0);
    }

    void latch(u16 address) {
        const unsigned bank = address >> 2 & 0x1F;
        if (bit(address, 9)) b.map_nrom(bank, !bit(address, 0));
        else b.map_prg_16_16(bank, bank | (submapper == 1 && bit(address, 8) ? 15 : 7));
        b.set_mirroring(horizontal_if(bit(address, 1)));
        protect_chr(b, bit(address, 7));
        pads_replace = submapper == 0 && bit(address, 8);
    }

    CpuRead cpu_read(u16 address, Ticks) override { return read_through_pads(b, address, pads_replace ? 0x0F : 0); }
    void m2_gap(Ticks) override { latch(0); }
    void record(auto& r) { r(b, fixed(submapper), pads_replace); }

private:
    u8 submapper;
    bool pads_replace = false;
};

/// Mapper 519: the EH8813A. Once locked it is CNROM until the power goes: only two CHR bits still change.
class Latch519 final : public Latched<Latch519> {
public:
    Latch519(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0, 0); }

    void latch(u16 new_address, u8 new_value) {
        value = with_bits(value, locked ? 0x03 : 0xFF, new_value);
        if (!locked) {
            address = new_address;
            locked = bit(address, 8);
        }
        b.map_nrom(address & 0x3F, !bit(address, 7));
        b.map_chr(0, 8, value & 0x7F);
        b.set_mirroring(horizontal_if(bit(value, 7)));
    }

    CpuRead cpu_read(u16 at, Ticks) override { return read_through_pads(b, at, bit(address, 6) ? 0x0F : 0); }
    void record(auto& r) { r(b, address, value, locked); }

private:
    u16 address = 0;
    u8 value = 0;
    bool locked = false;
};

} // namespace trevane::cartridge::multicart
