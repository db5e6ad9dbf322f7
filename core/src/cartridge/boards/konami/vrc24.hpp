#pragma once

#include "cartridge/boards/konami/vrc_irq.hpp"
#include "cartridge/connector.hpp"

namespace trevane::cartridge::konami {

/// Which chip a board carries, and which address lines of the processor reach its register lines A0 and A1.
struct VrcWiring {
    u16 mapper;
    u8 submapper;
    u16 a0; ///< A mask of address lines; any of them raises the register line.
    u16 a1;
    bool vrc2;
};

/// Null for a pair that names no board.
const VrcWiring* vrc_wiring(u16 mapper, u8 submapper);

/// The image under other numbers: how a clone or a host says which wiring its chip has.
RomImage rewired(RomImage image, u16 mapper, u8 submapper);

/// The image with the wiring that most clones copy: a VRC4 on A2 and A3.
inline RomImage vrc4e(const RomImage& image) { return rewired(image, 23, 2); }

/// The registers of a VRC2 or a VRC4. In a record they follow the board's windows.
struct Vrc24 {
    /// `vrc_wiring` must know the board's numbers.
    explicit Vrc24(const BoardInfo& info);

    /// The register lines for an address: A0 in bit 0, A1 in bit 1.
    unsigned register_(u16 address) const;

    void record(auto& r) {
        r(vrc_irq, fixed(vrc2), fixed(counts_m2), fixed(halve_chr), fixed(lines0), fixed(lines1),
          below(32, prg_registers), swap, below(512, chr_registers), below(2, latch_bit));
    }

    VrcIrq vrc_irq;
    bool vrc2; ///< The smaller chip: no interrupt, no swap mode, one bit less of mirroring and of CHR bank.
    bool counts_m2;
    bool halve_chr; ///< The chip's lowest CHR line is left unconnected.
    std::vector<u32> lines0;
    std::vector<u32> lines1;
    std::array<u8, 2> prg_registers = {};
    bool swap = false;
    std::array<u16, 8> chr_registers = {};
    u8 latch_bit = 0; ///< The VRC2's port for a serial EEPROM. No board has one, so it reads back what was written.
};

/// The base of every `Board` built on a VRC2 or VRC4, wired as the image's numbers say. A board changes the chip by
/// declaring its own version of a hook, and ends its constructor with `update_prg()`.
template <class Board>
class Vrc24Like : public Saved<Board> {
public:
    using Saved<Board>::b;

    Vrc24Like(const RomImage& image, Ticks cycle) : Saved<Board>(image, cycle), v(image.info) {
        b.enable_prg_ram(v.vrc2);
    }

    // The hooks.
    void map_prg(unsigned window, unsigned size_kib, i64 bank) { b.map_prg(window, size_kib, bank); }
    void map_chr(unsigned first, unsigned count, i64 bank) { b.map_chr(first, count, bank); }
    unsigned register_(u16 address) const { return v.register_(address); }
    void update_prg() { vrc24_update_prg(); }
    void irq_acknowledge() { v.vrc_irq.acknowledge(); }

    bool counts_m2() const override { return v.counts_m2; }
    CpuRead cpu_read(u16 address, Ticks) override { return vrc24_cpu_read(address); }
    void cpu_write(u16 address, u8 value, Ticks) override { vrc24_cpu_write(address, value); }
    void m2(Ticks) override { v.vrc_irq.m2(); }
    bool irq() const override { return v.vrc_irq.irq; }

    void record(auto& r) { r(b, v); }

    Vrc24 v;

protected:
    using Saved<Board>::self;

    void vrc24_update_prg() {
        const i64 last = b.prg_banks(8) - 1;
        self().map_prg(0, 8, v.swap ? last - 1 : v.prg_registers[0]);
        self().map_prg(1, 8, v.prg_registers[1]);
        self().map_prg(2, 8, v.swap ? v.prg_registers[0] : last - 1);
        self().map_prg(3, 8, last);
    }

    CpuRead vrc24_cpu_read(u16 address) const {
        if (reaches_latch(address)) return partly_driven(v.latch_bit, 0xFE);
        return b.base_cpu_read(address);
    }

    void vrc24_cpu_write(u16 address, u8 value) {
        if (reaches_latch(address)) v.latch_bit = value & 1;
        if (address < 0x8000) return b.base_cpu_write(address, value);

        const unsigned lines = self().register_(address);
        switch (address & 0xF000) {
        case 0x8000:
        case 0xA000: v.prg_registers[bit(address, 13)] = value & 0x1F; return self().update_prg();
        case 0x9000: return write_control(lines, value);
        case 0xF000: return write_irq(lines, value);
        default: return write_chr(2 * ((address >> 12) - 0xB) + bit(lines, 1), bit(lines, 0), value);
        }
    }

private:
    bool reaches_latch(u16 address) const { return (address & 0xF000) == 0x6000 && v.vrc2 && b.prg_ram.empty(); }

    void write_control(unsigned lines, u8 value) {
        if (v.vrc2) b.set_mirroring(horizontal_if(bit(value, 0)));
        else if (lines < 2) b.set_mirroring(two_bit_mirroring(value));
        else if (lines == 2) {
            b.enable_prg_ram(bit(value, 0));
            v.swap = bit(value, 1);
            self().update_prg();
        }
    }

    void write_chr(unsigned window, bool high_part, u8 value) {
        u16& bank = v.chr_registers[window];
        bank = high_part ? with_bits(bank, v.vrc2 ? 0x0F0 : 0x1F0, value << 4) : with_bits(bank, 0x00F, value);
        self().map_chr(window, 1, v.halve_chr ? bank >> 1 : bank);
    }

    void write_irq(unsigned lines, u8 value) {
        if (v.vrc2) return;
        switch (lines) {
        case 0:
        case 1: v.vrc_irq.latch = with_nibble(v.vrc_irq.latch, lines, value); break;
        case 2: return v.vrc_irq.control(value);
        case 3: return self().irq_acknowledge();
        }
    }
};

/// Mappers 21, 22, 23 and 25: the chip and nothing else.
class Vrc24Board final : public Vrc24Like<Vrc24Board> {
public:
    Vrc24Board(const RomImage& image, Ticks cycle) : Vrc24Like(image, cycle) { update_prg(); }
};

} // namespace trevane::cartridge::konami
