/*
 * Emulates one board family whose variants differ in bank sizes, outer bank bits and address
 * wiring, all settled in the constructor. A register write stores its value and then has update
 * derive the complete PRG, CHR and mirroring layout from the stored registers. The counter is
 * stepped by clock, called from m2 or from ppu_address according to a12_clock, and raises an
 * interrupt once before it must be armed again.
 */
#include "cartridge/boards/cony.hpp"

namespace trevane::cartridge::cony {
namespace {

/// Mapper 83: 16 or 8 KiB PRG banks within an outer block, and a 16-bit counter of M2 or A12. Submapper 1 has CHR
/// banks of 2 KiB, 2 and 3 outer CHR banks, and 2 also 32 KiB of battery RAM. Mapper 264 wires A10-A11 to A8-A9.
class Cony final : public Saved<Cony> {
public:
    Cony(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), remapped(image.info.mapper == 264), submapper(remapped ? 0 : image.info.submapper),
          two_kib_chr(remapped || submapper == 1), inner(remapped || submapper == 3 ? 7 : 15),
          nvram(submapper == 2) {
        if (nvram) b.fit_prg_ram(32 * KiB);
        b.prg_ram_enabled = false;
        update();
    }

    bool counts_m2() const override { return true; }
    bool watches_ppu_address() const override { return true; }
    bool irq() const override { return irq_; }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        if (address >= 0x6000) {
            if (nvram) return b.prg_ram[ram_index(address)];
            if (rom_at_6000()) return b.read_prg_bank(8, bank_8k(prg_regs[3]), address);
        } else if (address >= 0x5000) {
            if (bit(chip_address(address), 8)) return scratch[address & 3];
            return partly_driven(0, 0xFC); // Jumpers.
        }
        return std::nullopt;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        const u16 port = chip_address(address);
        if (address >= 0x8000) write_register(port, value);
        else if ((port & 0xF100) == 0x5100) scratch[port & 3] = value;
        else if (address >= 0x6000 && nvram) b.prg_ram.write(ram_index(address), value);
    }

    void m2(Ticks) override {
        if (!a12_clock) clock();
    }

    void ppu_address(u16 address, Ticks) override {
        if (a12_clock && bit(address, 12) && !a12) clock();
        // The level is tracked even while M2 drives the counter, so that a switch to A12 does not
        // count a line that was already high.
        a12 = bit(address, 12);
    }

    std::optional<Bytes> battery_ram() const override {
        if (!nvram) return std::nullopt;
        return b.prg_ram.to_bytes();
    }

    void record(auto& r) {
        r(b, fixed(remapped), fixed(submapper), fixed(two_kib_chr), fixed(inner), fixed(nvram), base, mode,
          prg_regs, chr_regs, counter, counting, a12_clock, a12, scratch, irq_);
    }

private:
    bool rom_at_6000() const { return bit(mode, 5); }
    bool counts_down() const { return bit(mode, 6); }
    bool counter_armed() const { return bit(mode, 7); }

    u16 chip_address(u16 address) const {
        return remapped ? with_bits(address, 0x0F00, address >> 2 & 0x0300) : address;
    }
    // The top two bits of base choose one of four 8 KiB pages, so 0xC0 begins at 0x6000.
    u64 ram_index(u16 address) const { return base >> 6 << 13 | (address & 0x1FFF); }

    i64 base16() const { return submapper == 2 || submapper == 3 ? base & 0x3F : base; }
    // Doubling converts 16 KiB units to 8 KiB ones, and the mask grows from 15 to 31. With a base
    // of 0x20, a register value of 3 gives bank 67, and 0xFF gives 95, the last of the block.
    i64 bank_8k(u8 value) const { return with_bits(2 * base16(), 2 * inner + 1, value); }
    int chr_high() const { return submapper == 2 ? (base & 0x30) << 4 : submapper == 3 ? (base & 0xC0) << 2 : 0; }

    void write_register(u16 port, u8 value) {
        switch (port & 0x0300) {
        case 0x000: base = value; break;
        case 0x100: mode = value; break;
        case 0x200:
            if (bit(port, 0)) {
                counter = with_high_byte(counter, value);
                // Arming is sampled here, so mode has to be written before the high byte; a later
                // change of its bit 7 neither starts nor stops the count. The low byte
                // acknowledges the interrupt.
                counting = counter_armed();
            } else {
                counter = with_low_byte(counter, value);
                irq_ = false;
            }
            break;
        case 0x300:
            if (!bit(port, 4)) prg_regs[port & 3] = value;
            else if (!bit(port, 3)) chr_regs[port & 7] = value;
            else a12_clock = value != 0;
            break;
        }
        update();
    }

    void update() {
        switch (mode >> 3 & 3) {
        case 0: b.map_prg_16_16(base16(), base16() | inner); break;
        case 1: b.map_prg_16_16(base16(), base16()); break;
        default:
            for (unsigned window = 0; window < 3; ++window) b.map_prg(window, 8, bank_8k(prg_regs[window]));
            b.map_prg(3, 8, bank_8k(0xFF));
        }
        b.set_mirroring(two_bit_mirroring(mode));

        // Two neighbouring 1 KiB windows share a register here, and registers 2 to 5 go unused.
        // With 9 in register 6, windows 4 and 5 show banks 18 and 19.
        constexpr std::array TWO_KIB_REGISTERS = {0, 1, 6, 7};
        for (unsigned window = 0; window < 8; ++window) {
            const int bank =
                two_kib_chr ? 2 * chr_regs[TWO_KIB_REGISTERS[window / 2]] + window % 2 : chr_regs[window];
            b.map_chr(window, 1, chr_high() | bank);
        }
    }

    void clock() {
        if (!counting) return;
        // The 16-bit counter wraps, so counting up from 0xFFF0 takes 16 clocks. A start at 0 takes
        // 65536 in either direction, as zero is tested after the step.
        counter += counts_down() ? -1 : 1;
        if (counter != 0) return;
        counting = false;
        irq_ = true;
    }

    // The constructor derives later members from earlier ones, so remapped and submapper must stay
    // declared first.
    bool remapped;
    u8 submapper;
    bool two_kib_chr;
    i64 inner; ///< The mask of a 16 KiB bank within its outer block.
    bool nvram;
    u8 base = 0;
    u8 mode = 0;
    std::array<u8, 4> prg_regs = {};
    std::array<u8, 8> chr_regs = {};
    u16 counter = 0;
    bool counting = false;
    bool a12_clock = false;
    u8 a12 = 0;
    std::array<u8, 4> scratch = {};
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    return mapper == 83 || mapper == 264 ? make<Cony>(image, cycle) : nullptr;
}

} // namespace trevane::cartridge::cony
