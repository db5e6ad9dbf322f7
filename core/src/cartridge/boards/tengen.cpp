#include "cartridge/boards/tengen.hpp"

#include "cartridge/boards/mmc3/core.hpp"

namespace trevane::cartridge::tengen {
namespace {

/// Mapper 64: the RAMBO-1, an MMC3 with a third PRG bank, a mode of eight small CHR banks, and a counter that can
/// count processor cycles. On mapper 158 the top CHR bank line picks the nametable page.
class Rambo1 final : public mmc3::Mmc3Like<Rambo1> {
public:
    Rambo1(const RomImage& image, Ticks cycle, bool banked_nametables) : Mmc3Like(image, cycle) {
        if (banked_nametables) raw_banks.emplace();
        update();
    }

    bool counts_m2() const override { return true; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE001) {
        case 0x8000: m.bank_select = value; return update();
        case 0x8001: registers[m.bank_select & 0x0F] = value; return update();
        case 0xA000: return b.set_mirroring(horizontal_if(bit(value, 0)));
        case 0xC000: m.latch = value; break;
        case 0xC001:
            cycle_mode = bit(value, 0);
            prescaler = 0;
            m.reload = true;
            break;
        case 0xE000:
            m.irq_enabled = m.irq = false;
            irq_delay = 0;
            break;
        case 0xA001:
        case 0xE001: m.irq_enabled = true; break;
        }
    }

    void m2(Ticks) override {
        if (irq_delay != 0 && --irq_delay == 0) m.irq = true;
        if (!cycle_mode) return;
        prescaler = (prescaler + 1) % PRESCALE;
        if (prescaler == 0) clock_counter();
    }

    void ppu_address(u16 address, Ticks time) override {
        if (!cycle_mode) base_ppu_address(address, time);
    }

    std::optional<bool> ciram_a10(u16 address) override {
        if (raw_banks) return bit((*raw_banks)[address >> 10 & 3], 7);
        return b.base_ciram_a10(address);
    }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        b.map_chr(first, count, bank);
        if (!raw_banks) return;
        for (unsigned i = 0; i < count; ++i) (*raw_banks)[first + i] = bank * count;
    }

    void update() {
        map_prg(0, registers[m.prg_swapped() ? 15 : 6]);
        map_prg(1, registers[7]);
        map_prg(2, registers[m.prg_swapped() ? 6 : 15]);
        map_prg(3, b.prg_banks(8) - 1);

        const unsigned inversion = m.chr_inverted() ? 4 : 0;
        const bool all_small = bit(m.bank_select, 5);
        for (unsigned i = 0; i < 2; ++i) {
            const unsigned window = inversion + 2 * i;
            if (all_small) {
                map_chr(window, 1, registers[i]);
                map_chr(window + 1, 1, registers[8 + i]);
            } else map_chr(window, 2, registers[i] >> 1);
        }
        for (unsigned i = 0; i < 4; ++i) map_chr(inversion ^ (4 + i), 1, registers[2 + i]);
    }

    void clock_counter() {
        if (std::exchange(m.reload, false)) m.counter = m.latch == 0 ? 0 : m.latch | 1;
        else m.counter = m.counter == 0 ? m.latch : m.counter - 1;
        if (m.counter == 0 && m.irq_enabled) irq_delay = cycle_mode ? 1 : 2;
    }

    void record(auto& r) {
        r(b, m, cycle_mode, below(PRESCALE, prescaler), within(0, 2, irq_delay), registers, fixed_shape(raw_banks));
    }

private:
    static constexpr u8 PRESCALE = 4;

    bool cycle_mode = false;
    u8 prescaler = 0;
    u8 irq_delay = 0; ///< Cycles until the interrupt reaches the line.
    std::array<u8, 16> registers = {};
    std::optional<std::array<u64, 8>> raw_banks; ///< Each window's bank before the ROM's size cuts it short.
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 64:
    case 158: return make<Rambo1>(image, cycle, mapper == 158);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::tengen
