/*
 * Chooses the board for a mapper number, and defines two of the boards itself. In both, a
 * processor write is decoded by its top four address bits and changes the windows in `b` or the
 * board's own registers. Registers that arrive in parts are merged under a mask, so the parts may
 * come in any order. Vrc3 also counts cycles in `m2` and raises a flag that stays up until a write
 * to $C000 or $D000 clears it.
 */
#include "cartridge/boards/konami.hpp"

#include "cartridge/boards/konami/clones.hpp"
#include "cartridge/boards/konami/fs306.hpp"
#include "cartridge/boards/konami/vrc24.hpp"
#include "cartridge/boards/konami/vrc6.hpp"
#include "cartridge/boards/konami/vrc7.hpp"

namespace trevane::cartridge::konami {
namespace {

/// Mapper 75: the VRC1. The fifth bit of each CHR bank shares a register with the mirroring.
class Vrc1 final : public Saved<Vrc1> {
public:
    Vrc1(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        b.map_last_prg(8);
        set_chr_bits(0, 0x1F, 0);
        set_chr_bits(1, 0x1F, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF000) {
        case 0x8000:
        case 0xA000:
        // Address bits 13 and 14 number the window: $8000 gives 0, $A000 gives 1 and $C000 gives
        // 2.
        case 0xC000: return b.map_prg(address >> 13 & 3, 8, value);
        case 0x9000:
            if (!b.four_screen) b.set_mirroring(horizontal_if(bit(value, 0)));
            set_chr_bits(0, 0x10, bit(value, 1) << 4);
            set_chr_bits(1, 0x10, bit(value, 2) << 4);
            break;
        case 0xE000: return set_chr_bits(0, 0x0F, value);
        case 0xF000: return set_chr_bits(1, 0x0F, value);
        }
    }

    void record(auto& r) { r(b, chr_banks); }

private:
    // Replaces only the bits under the mask: with the bank at $05, a write to $9000 with bit 1 set
    // makes half 0 $15.
    void set_chr_bits(unsigned half, u8 mask, u8 bits) {
        chr_banks[half] = with_bits(chr_banks[half], mask, bits);
        b.map_chr(4 * half, 4, chr_banks[half]);
    }

    std::array<u8, 2> chr_banks = {};
};

/// Mapper 73: the VRC3. One PRG bank, and a cycle counter of 16 bits that can be cut down to its low 8.
class Vrc3 final : public Saved<Vrc3> {
public:
    Vrc3(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_last_prg(16);
        b.map_chr(0, 8, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF000) {
        case 0x8000:
        case 0x9000:
        case 0xA000:
        // $8000 fills bits 0 to 3 and $B000 bits 12 to 15. The running counter is untouched until
        // its next reload.
        case 0xB000: reload = with_nibble(reload, address >> 12 & 3, value); break;
        case 0xC000:
            control = value & 7;
            if (control & ENABLE) counter = reload;
            irq_ = false;
            break;
        case 0xD000:
            // Acknowledging copies one control bit over the other, so the counter goes on or stops
            // without being reloaded.
            control = with_bits(control, ENABLE, control & ENABLE_AFTER_ACK ? ENABLE : 0);
            irq_ = false;
            break;
        case 0xF000: return b.map_prg(0, 16, value & 7);
        default: return b.base_cpu_write(address, value);
        }
    }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override {
        if (!(control & ENABLE)) return;
        const u32 mask = control & EIGHT_BITS ? 0x00FF : 0xFFFF;
        // The reload takes the place of a step, so a reload of $FFF0 interrupts every 16 cycles.
        // With eight bits the high byte is neither carried into nor reloaded: $12FF with a reload
        // of $34F0 becomes $12F0.
        if ((counter & mask) != mask) ++counter;
        else {
            counter = with_bits(counter, mask, reload);
            irq_ = true;
        }
    }
    bool irq() const override { return irq_; }

    void record(auto& r) { r(b, below(0x10000, reload), below(0x10000, counter), control, irq_); }

private:
    static constexpr u8 ENABLE_AFTER_ACK = 1, ENABLE = 2, EIGHT_BITS = 4;

    u32 reload = 0;
    u32 counter = 0;
    u8 control = 0;
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 21:
    case 22:
    case 23:
    // Vrc24's constructor stops on numbers without a wiring, so they become null here first.
    case 25: return vrc_wiring(mapper, image.info.submapper) ? make<Vrc24Board>(image, cycle) : nullptr;
    case 24:
    case 26: return make<Vrc6>(image, cycle);
    case 73: return make<Vrc3>(image, cycle);
    case 75: return make<Vrc1>(image, cycle);
    case 85: return make<Vrc7>(image, cycle);
    case 183: return make<ShuiGuan183>(image, cycle);
    case 222: return make<Ninja222>(image, cycle);
    case 266: return make<CityFighter266>(image, cycle);
    case 272: return make<KidDracula272>(image, cycle);
    case 298: return make<Tf1201>(image, cycle);
    case 308: return make<Th2131>(image, cycle);
    case 529: return make<T230>(image, cycle);
    case 530: return make<Ax5705>(image, cycle);
    case 544: return make<Fs306>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::konami
