#pragma once

#include "cartridge/connector.hpp"

/// JY Company's ASIC, and a small board of theirs that does without it.
namespace trevane::cartridge::jycompany {

Built build(u16 mapper, const RomImage& image, Ticks cycle);

/// The ASIC's registers, and all of it that moves no window. In a record they follow the board's windows.
struct JyCompany {
    enum class IrqSource { M2, A12Rise, PpuAddress, CpuWrite };

    explicit JyCompany(const BoardInfo& info) : nametables_allowed(info.mapper != 90) {}

    /// A write from $8000 up. Answers whether the windows are to be placed anew.
    bool write_register(u16 address, u8 value);

    /// The multiplier and the accumulator, at $5800-$5FFF.
    void write_arithmetic(u16 address, u8 value);
    u8 read_arithmetic(u16 address) const;

    /// The 8 KiB banks for $6000, $8000, $A000, $C000 and $E000.
    std::array<u8, 5> prg_banks() const;

    bool rom_at_6000() const { return bit(mode, 7); }
    unsigned chr_bank_kib() const { return 8 >> (mode >> 3 & 3); }
    bool chr_latching() const { return bit(outer, 7); }
    bool chr_writes_allowed() const { return bit(ppu_config, 6); }

    u16 nametable(u16 address) const { return nt_regs[address >> 10 & 3]; }
    bool registers_choose_page() const { return nametables_allowed && (bit(mode, 5) || bit(arrangement, 3)); }
    bool rom_nametable(u16 address) const {
        return nametables_allowed && bit(mode, 5) && (bit(mode, 6) || bit(nametable(address) ^ ppu_config, 7));
    }

    void pulse(IrqSource source) {
        if (irq_enabled && source == IrqSource(irq_mode & 3)) clock_irq();
    }

    void record(auto& r) {
        r(fixed(nametables_allowed), prg_regs, chr_regs, nt_regs, mode, arrangement, ppu_config, outer, latches,
          irq_enabled, irq_mode, prescaler, counter, xor_, multiplicand, multiplier, accumulator, test, a12,
          rom_bank_6000, irq);
    }

    bool nametables_allowed; ///< Mapper 90 straps the nametable registers off.
    std::array<u8, 4> prg_regs = {};
    std::array<u16, 8> chr_regs = {};
    std::array<u16, 4> nt_regs = {};
    u8 mode = 0;        ///< $D000
    u8 arrangement = 0; ///< $D001
    u8 ppu_config = 0;  ///< $D002
    u8 outer = 0;       ///< $D003
    std::array<u8, 2> latches = {};
    bool irq_enabled = false;
    u8 irq_mode = 0;
    u8 prescaler = 0;
    u8 counter = 0;
    u8 xor_ = 0; ///< Scrambles what is written to the prescaler and the counter.
    u8 multiplicand = 0;
    u8 multiplier = 0;
    u8 accumulator = 0;
    u8 test = 0;
    u16 a12 = 0;
    std::optional<u64> rom_bank_6000;
    bool irq = false;

private:
    void write_irq_register(unsigned index, u8 value);
    void clock_irq();
};

/// The base of every `Board` built on the ASIC. A board rewires the bank lines by declaring its own version of a
/// hook, and ends its constructor with `update()`. ROM at $6000 and in the nametables bypasses the hooks.
template <class Board>
class JyLike : public Saved<Board> {
public:
    using Saved<Board>::b;

    JyLike(const RomImage& image, Ticks cycle) : Saved<Board>(image, cycle), jy(image.info) {}

    // The hooks.
    void map_prg(unsigned window, i64 bank) { b.map_prg(window, 8, bank); }
    void map_chr_outer(unsigned first, unsigned count, i64 bank) {
        const bool large_blocks = bit(jy.outer, 5); // 512 KiB instead of 256
        const i64 block = (jy.outer & 0x18) << 6 | (large_blocks ? 0 : (jy.outer & 1) << 8);
        const i64 start = block | (bank * count & (large_blocks ? 0x1FF : 0xFF));
        b.map_chr(first, count, start / count);
    }

    void update() {
        const std::array<u8, 5> banks = jy.prg_banks();
        jy.rom_bank_6000 = jy.rom_at_6000() ? std::optional<u64>(banks[0]) : std::nullopt;
        for (unsigned window = 0; window < 4; ++window) self().map_prg(window, banks[1 + window]);
        update_chr();
        b.set_mirroring(two_bit_mirroring(jy.arrangement));
    }

    bool counts_m2() const override { return true; }
    bool watches_ppu_address() const override { return true; }
    bool irq() const override { return jy.irq; }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        if (address == 0x5000 || address == 0x5400 || address == 0x5C00) return partly_driven(0, 0x3F); // Jumpers.
        if ((address & 0xF800) == 0x5800) return jy.read_arithmetic(address);
        if (address >= 0x6000 && jy.rom_bank_6000) return b.read_prg_bank(8, *jy.rom_bank_6000, address);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        jy.pulse(JyCompany::IrqSource::CpuWrite);
        if (address >= 0x8000) {
            if (jy.write_register(address, value)) update();
        } else if ((address & 0xF800) == 0x5800) jy.write_arithmetic(address, value);
        else if (!jy.rom_bank_6000) b.base_cpu_write(address, value);
    }

    void m2(Ticks) override { jy.pulse(JyCompany::IrqSource::M2); }

    void ppu_address(u16 address, Ticks) override {
        if (bit(address, 12) && !jy.a12) jy.pulse(JyCompany::IrqSource::A12Rise);
        jy.pulse(JyCompany::IrqSource::PpuAddress);
        jy.a12 = bit(address, 12);
    }

    std::optional<bool> ciram_a10(u16 address) override {
        if (jy.rom_nametable(address)) return std::nullopt;
        if (jy.registers_choose_page()) return bit(jy.nametable(address), 0);
        return b.base_ciram_a10(address);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address >= 0x2000 && jy.rom_nametable(address))
            return b.chr[jy.nametable(address) * KiB + (address & 0x3FF)];

        // As on the MMC4, tiles $FD and $FE switch their pattern table once they have been fetched.
        const std::optional<u8> data = b.base_ppu_read(address);
        const u16 row = address & 0x0FF8;
        if (address < 0x2000 && jy.chr_latching() && (row == 0xFD8 || row == 0xFE8)) {
            jy.latches[address >> 12] = row == 0xFE8;
            update_chr();
        }
        return data;
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000 || jy.chr_writes_allowed()) b.base_ppu_write(address, value);
    }

    void record(auto& r) { r(b, jy); }

    JyCompany jy;

protected:
    using Saved<Board>::self;

private:
    /// Each bank comes from the register of its first window, or from two further on where a latch says so.
    void update_chr() {
        const unsigned count = jy.chr_bank_kib();
        for (unsigned first = 0; first < 8; first += count) {
            const bool alternate = count == 4 && jy.chr_latching() && jy.latches[first / 4];
            self().map_chr_outer(first, count, jy.chr_regs[first + (alternate ? 2 : 0)]);
        }
    }
};

} // namespace trevane::cartridge::jycompany
