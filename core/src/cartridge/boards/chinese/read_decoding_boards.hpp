#pragma once

#include "cartridge/connector.hpp"

/// Boards that answer some reads with other things than their windows show.
namespace trevane::cartridge::chinese {

/// Mapper 328: NROM with weak bits in its ROM. The game checks that they do not always read the same.
class Rt01 final : public Saved<Rt01> {
public:
    Rt01(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if ((address & 0xCF80) != 0xCE80) return b.base_cpu_read(address);
        constexpr u16 TAPS = 0b101101;
        lfsr = (std::popcount<u16>(lfsr & TAPS) & 1) << 15 | lfsr >> 1;
        return u8(lfsr | 0xF2);
    }

    void record(auto& r) { r(b, lfsr); }

private:
    u16 lfsr = 0xACE1;
};

/// Mapper 178: four registers at $4800 for NROM and UNROM layouts and banked RAM; on submapper 3, solder pads can
/// be read in place of the ROM. Mapper 551 has wired mirroring, and banks CHR ROM instead of the RAM.
class Education178 final : public Saved<Education178> {
public:
    Education178(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), jncota(image.info.mapper == 551), solder_pads(image.info.submapper == 3) {
        b.map_chr(0, 8, 0);
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && pads_shown) return 0;
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xF800) == 0x4800) {
            regs[address & 3] = value;
            return update();
        }
        if (solder_pads && in_ram_window(address)) pads_shown = bit(value, 0);
        b.base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, fixed(jncota), fixed(solder_pads), pads_shown, regs); }

private:
    void update() {
        const int bank = regs[2] << 3 | (regs[1] & 7);
        switch (regs[0] >> 1 & 3) {
        case 0: b.map_prg(0, 32, bank >> 1); break;
        case 1: b.map_prg_16_16(bank, bank | 7); break;
        case 2: b.map_prg_16_16(bank, bank); break;
        case 3: b.map_prg_16_16(bank, bank | 6); break;
        }
        if (jncota) return b.map_chr(0, 8, regs[3]);
        b.set_mirroring(horizontal_if(bit(regs[0], 0)));
        b.prg_ram_offset = b.prg_ram.wrap(regs[3] * 8 * KiB);
    }

    bool jncota;
    bool solder_pads;
    bool pads_shown = false;
    std::array<u8, 4> regs = {};
};

/// Mapper 246: bank registers at $6000 and 2 KiB of RAM at $6800. PRG A17 goes high while a vector is fetched.
class Fengshenbang246 final : public Saved<Fengshenbang246> {
public:
    Fengshenbang246(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_prg(3, 8, 0x3F);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram(address)) return ram[address & 0x7FF];
        if ((address & 0xFFE4) == 0xFFE4) return b.read_prg_bank(8, (prg_regs[3] | 0x10) & 0x3F, address);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        const unsigned index = address & 3;
        if (in_ram(address)) ram.write(address & 0x7FF, value);
        else if ((address & 0xFFFC) == 0x6004) b.map_chr(2 * index, 2, value);
        else if ((address & 0xFFFC) == 0x6000) {
            prg_regs[index] = value;
            b.map_prg(index, 8, value & 0x3F);
        }
    }

    std::optional<Bytes> battery_ram() const override { return b.battery_backed(ram); }
    void restore(ByteSpan data) override { ram.copy_from(data); }

    void record(auto& r) { r(b, ram, prg_regs); }

private:
    static bool in_ram(u16 address) { return (address & 0xF800) == 0x6800; }

    Memory ram{2 * KiB};
    std::array<u8, 4> prg_regs = {0, 0, 0, 0xFF};
};

/// Mapper 108: disk conversions with banked ROM at $6000. The submapper says where the latch is and what it drives.
class FdsConversion108 final : public Saved<FdsConversion108> {
public:
    FdsConversion108(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), submapper(wiring(image)), bank6000(b.prg_banks(8) - 1) {
        b.prg_ram_enabled = false;
        b.map_last_prg(32);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return b.read_prg_bank(8, bank6000, address);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < (submapper == 1 ? 0xF000 : submapper == 2 ? 0xE000 : 0x8000)) return;
        if (submapper <= 3) bank6000 = value;
        if (submapper == 2 || submapper == 4) b.map_chr(0, 8, value);
    }

    void record(auto& r) { r(b, fixed(submapper), bank6000); }

private:
    /// Where the header is silent, the few games tell themselves apart by their CHR and mirroring.
    static u8 wiring(const RomImage& image) {
        if (image.info.submapper != 0) return image.info.submapper;
        if (image.chr.empty()) return image.info.mirroring == 'H' ? 1 : 3;
        return image.chr.size() <= 16 * KiB ? 4 : 2;
    }

    u8 submapper;
    u64 bank6000;
};

} // namespace trevane::cartridge::chinese
