/*
 * Puts three complete boards behind one cartridge and forwards accesses to the one the supervisor
 * register selects. CPU reads and writes go to that chip's own methods, while pattern reads take
 * its bank index and add the extra CHR line here. Whichever chip is active, the interrupt output
 * is a copy of the MMC3's, refreshed after forwarded writes and PPU addresses and on M2.
 */
#pragma once

#include "cartridge/boards/konami/vrc24.hpp"
#include "cartridge/boards/mmc1.hpp"
#include "cartridge/boards/mmc3/core.hpp"

namespace trevane::cartridge::chinese {

/// Mapper 116: an ASIC that acts as a VRC2, an MMC3 or an MMC1, as its supervisor register says, and adds CHR A18.
/// Mapper 14, the SL1632, has that register elsewhere and no MMC1 mode.
///
/// Each chip is a whole board with memories of its own. The PRG RAM of `b` collects what the game writes through
/// any of them, and is what the battery keeps.
class Huang116 final : public Saved<Huang116> {
public:
    Huang116(const RomImage& image, Ticks cycle, bool sl1632)
        : Saved(image, cycle), sl1632(sl1632), submapper(image.info.submapper),
          vrc2(konami::rewired(image, 23, 3), cycle), mmc3(image, cycle),
          mmc1(submapper == 2 ? mmc1::Mmc1::huang(image, cycle) : mmc1::Mmc1(image, cycle)),
          supervisor(sl1632 ? 0 : 1) {
        vrc2.v.chr_registers.fill(0xFF);
        for (unsigned window = 0; window < 8; ++window) vrc2.b.map_chr(window, 1, 0xFF);
    }

    bool counts_m2() const override { return true; }
    bool watches_ppu_address() const override { return true; }
    bool irq() const override { return irq_; }

    CpuRead cpu_read(u16 address, Ticks time) override { return active().cpu_read(address, time); }

    void cpu_write(u16 address, u8 value, Ticks time) override {
        if (!sl1632 && is_4100(address)) {
            // Must be worked out before `supervisor` is overwritten, as it is true only when bit 1
            // goes from 0 to 1. From 1, writing 2 gives 2 & ~1 = 2 and resets the MMC1's shift
            // register; from 2, writing 3 gives 1, and no reset follows.
            const bool enters_mmc1 = bit(value & ~supervisor, 1);
            supervisor = value;
            if (enters_mmc1 && submapper != 1) mmc1.cpu_write(0x8000, MMC1_RESET, time);
            return;
        }
        // Unlike mapper 116's register, this write does not end here: it goes on to the chip it
        // has just selected.
        if (sl1632 && address == 0xA131) supervisor = value;

        const Banked& chip = active_banked();
        if (in_ram_window(address) && chip.prg_ram_enabled && chip.prg_ram_writable)
            b.prg_ram.write(chip.prg_ram_index(address), value);
        active().cpu_write(address, value, time);
        irq_ = mmc3.irq();
    }

    void m2(Ticks) override { irq_ = mmc3.irq(); }

    void ppu_address(u16 address, Ticks time) override {
        if (active_index() != Chip::Mmc3) return;
        mmc3.ppu_address(address, time);
        irq_ = mmc3.irq();
    }

    std::optional<bool> ciram_a10(u16 address) override { return active_banked().base_ciram_a10(address); }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        const Banked& chip = active_banked();
        if (address >= 0x2000) return chip.base_ppu_read(address);
        return chip.chr[chip.chr_index(address) + (chr_a18(address) ? 256 * KiB : 0)];
    }

    void ppu_write(u16 address, u8 value, Ticks) override { active_banked().base_ppu_write(address, value); }

    void restore(ByteSpan data) override {
        // Saved data goes into each chip's RAM as well as `b`, since CPU reads are answered by the
        // chip.
        for (Banked* each : {&b, &vrc2.b, &mmc3.b, &mmc1.b}) each->prg_ram.copy_from(data);
    }

    void record(auto& r) { r(b, fixed(sl1632), fixed(submapper), vrc2, mmc3, mmc1, supervisor, irq_); }

private:
    enum class Chip { Vrc2, Mmc3, Mmc1 };

    static constexpr u8 MMC1_RESET = 0x80;

    Chip active_index() const {
        // Bit 1 outranks bit 0: on mapper 116 a supervisor of 3 means MMC1, 1 means MMC3 and 0
        // means VRC2. The SL1632 ignores bit 0.
        if (bit(supervisor, 1)) return sl1632 ? Chip::Mmc3 : Chip::Mmc1;
        return !sl1632 && bit(supervisor, 0) ? Chip::Mmc3 : Chip::Vrc2;
    }

    Cartridge& active() {
        switch (active_index()) {
        case Chip::Vrc2: return vrc2;
        case Chip::Mmc3: return mmc3;
        default: return mmc1;
        }
    }
    Banked& active_banked() { return *active().banked(); }

    bool chr_a18(u16 address) const {
        if (!sl1632) return bit(supervisor, 2);
        // Each CHR region has its own bit: 0x28 sets bits 3 and 5, so $0000-$17FF gets the extra
        // 256 KiB and $1800-$1FFF does not.
        return bit(supervisor, address < 0x1000 ? 3 : address < 0x1800 ? 5 : 7);
    }

    bool sl1632;
    u8 submapper;
    konami::Vrc24Board vrc2;
    mmc3::Mmc3Board mmc3;
    mmc1::Mmc1 mmc1;
    u8 supervisor;
    bool irq_ = false;
};

} // namespace trevane::cartridge::chinese
