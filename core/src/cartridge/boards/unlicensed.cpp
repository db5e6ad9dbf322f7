#include "cartridge/boards/unlicensed.hpp"

namespace trevane::cartridge::unlicensed {
namespace {

/// A board that switches all of its PRG and all of its CHR at once, starting from the first of each.
template <class Board>
class WholeBanks : public Saved<Board> {
public:
    WholeBanks(const RomImage& image, Ticks cycle) : Saved<Board>(image, cycle) { this->b.map_whole(0, 0); }
};

/// Mapper 11: one data latch.
class ColorDreams final : public WholeBanks<ColorDreams> {
public:
    ColorDreams(const RomImage& image, Ticks cycle)
        : WholeBanks(image, cycle), bus_conflicts(image.info.submapper == 2) {}

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        if (bus_conflicts) value = b.bus_conflict(address, value);
        b.map_whole(value & 3, value >> 4);
    }

    void record(auto& r) { r(b, fixed(bus_conflicts)); }

private:
    bool bus_conflicts;
};

/// Mapper 144: mapper 11 with a resistor in the processor's D0, so that the ROM always wins that bit.
class DeathRace final : public WholeBanks<DeathRace> {
public:
    DeathRace(const RomImage& image, Ticks cycle)
        : WholeBanks(image, cycle), bus_conflicts(image.info.submapper == 2) {}

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        value = b.bus_conflict(address, value | 1);
        b.map_whole(value & 3, value >> 4);
    }

    void record(auto& r) { r(b, fixed(bus_conflicts)); }

private:
    bool bus_conflicts; ///< Only part of the record that it shares with mapper 11: here they always occur.
};

/// Mapper 38: a data latch at $7000-$7FFF.
class BitCorp38 final : public WholeBanks<BitCorp38> {
public:
    BitCorp38(const RomImage& image, Ticks cycle) : WholeBanks(image, cycle) { b.prg_ram_enabled = false; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xF000) == 0x7000) b.map_whole(value & 3, value >> 2 & 3);
    }
};

/// Mapper 41: an address latch at $6000 picks the game; the upper four games also have a CNROM latch.
class Caltron41 final : public WholeBanks<Caltron41> {
public:
    Caltron41(const RomImage& image, Ticks cycle) : WholeBanks(image, cycle) {
        b.prg_ram_enabled = false;
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xF800) == 0x6000) outer = address & 0x3F;
        else if (address >= 0x8000 && bit(outer, 2)) inner = b.bus_conflict(address, value);
        else return;
        update();
    }

    void m2_gap(Ticks) override {
        outer = inner = 0;
        update();
    }

    void record(auto& r) { r(b, outer, inner); }

private:
    void update() {
        b.map_whole(outer & 7, (outer >> 1 & 0x0C) | (inner & 3));
        b.set_mirroring(horizontal_if(bit(outer, 5)));
    }

    u16 outer = 0;
    u8 inner = 0;
};

/// Mapper 46: mapper 11 games behind an outer latch at $6000.
class RumbleStation46 final : public WholeBanks<RumbleStation46> {
public:
    RumbleStation46(const RomImage& image, Ticks cycle) : WholeBanks(image, cycle) { b.prg_ram_enabled = false; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x6000) return;
        (address < 0x8000 ? outer : inner) = value;
        update();
    }

    void m2_gap(Ticks) override {
        outer = inner = 0;
        update();
    }

    void record(auto& r) { r(b, outer, inner); }

private:
    void update() { b.map_whole((outer & 0x0F) << 1 | (inner & 1), (outer >> 4) << 3 | (inner >> 4 & 7)); }

    u8 outer = 0;
    u8 inner = 0;
};

/// Mappers 71 and 232: UNROM's layout with the latch at $C000. Below it, 71 has a single-screen switch and 232 a
/// choice of four games, whose two lines the Aladdin Deck Enhancer crosses.
class Camerica final : public Saved<Camerica> {
public:
    Camerica(const RomImage& image, Ticks cycle, u16 mapper)
        : Saved(image, cycle), quattro(mapper == 232), aladdin(quattro && image.info.submapper == 1) {
        if (!quattro && image.info.submapper == 1) b.set_mirroring(Mirroring::SingleLower);
        b.map_chr(0, 8, 0);
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        if (address >= 0xC000) inner = value & 0x0F;
        else if (aladdin) outer = reversed_bits(value >> 3, 2);
        else if (quattro) outer = value >> 3 & 3;
        else if ((address & 0xF000) == 0x9000) b.set_mirroring(single_screen(bit(value, 4)));
        update();
    }

    void record(auto& r) { r(b, fixed(quattro), fixed(aladdin), outer, inner); }

private:
    void update() {
        if (quattro) b.map_prg_16_16(outer << 2 | (inner & 3), outer << 2 | 3);
        else b.map_prg_16_16(inner, b.prg_banks(16) - 1);
    }

    bool quattro;
    bool aladdin;
    u8 outer = 0;
    u8 inner = 0;
};

/// Mappers 79 and 113: a data latch at $4100. Mapper 113 uses all of its bits.
class Nina03 final : public WholeBanks<Nina03> {
public:
    Nina03(const RomImage& image, Ticks cycle, u16 mapper) : WholeBanks(image, cycle), mapper113(mapper == 113) {}

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!is_4100(address)) return b.base_cpu_write(address, value);
        if (!mapper113) return b.map_whole(bit(value, 3), value & 7);
        b.map_whole(value >> 3 & 7, bit(value, 6) << 3 | (value & 7));
        b.set_mirroring(vertical_if(bit(value, 7)));
    }

    void record(auto& r) { r(b, fixed(mapper113)); }

private:
    bool mapper113;
};

/// Mapper 104: mapper 71 games of 256 KiB behind an outer latch that locks until the power goes.
class Pegasus104 final : public Saved<Pegasus104> {
public:
    Pegasus104(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_chr(0, 8, 0);
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        if (address >= 0xC000) inner = value & 0x0F;
        else if (!(outer & LOCK)) outer = value & 0x0F;
        update();
    }

    void record(auto& r) { r(b, outer, inner); }

private:
    static constexpr u8 LOCK = 0x08;

    void update() { b.map_prg_16_16((outer & 7) << 4 | inner, (outer & 7) << 4 | 15); }

    u8 outer = 0;
    u8 inner = 0;
};

/// Mapper 167: a learning computer whose bank number is the XOR of two pairs of registers.
class Subor167 final : public Saved<Subor167> {
public:
    Subor167(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_chr(0, 8, 0);
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        registers[address >> 13 & 3] = value;
        update();
    }

    void record(auto& r) { r(b, registers); }

private:
    void update() {
        const unsigned bank = ((registers[0] ^ registers[1]) & 0x10) << 1 | ((registers[2] ^ registers[3]) & 0x1F);
        switch (registers[1] >> 2 & 3) {
        case 0: b.map_prg_16_16(bank, 32); break;
        case 1: b.map_prg_16_16(31, bank); break;
        default: b.map_prg_16_16(bank | 1, bank & ~1);
        }
        b.set_mirroring(horizontal_if(bit(registers[0], 0)));
    }

    std::array<u8, 4> registers = {};
};

/// Mapper 168: 64 KiB of CHR RAM and a free-running counter. The upper half of the RAM has a battery, and stays
/// cut off until the game has held and released the counter, so that power-on noise cannot spoil it.
class Racermate final : public Saved<Racermate> {
public:
    Racermate(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.replace_chr_with_ram(2 * HALF);
        b.map_prg_16_16(0, b.prg_banks(16) - 1);
        b.map_chr(0, 4, 0);
        b.map_chr(4, 4, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0xC000) hold(bit(value, 2));
        else if (address >= 0x8000) {
            b.map_prg(0, 16, value >> 6);
            b.map_chr(4, 4, value & 0x0F);
        } else b.base_cpu_write(address, value);
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void m2(Ticks) override {
        if (held) return;
        counter = (counter + 1) & 0x7FF;
        irq_ = bit(counter, 10);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (protected_ && battery_bank(address)) return std::nullopt;
        return b.base_ppu_read(address);
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (!(protected_ && battery_bank(address))) b.base_ppu_write(address, value);
    }

    std::optional<Bytes> battery_ram() const override {
        const ByteSpan half = b.chr.view().subspan(HALF);
        return Bytes(half.begin(), half.end());
    }

    void restore(ByteSpan data) override {
        if (data.size() == HALF) b.chr.copy_from(data, HALF);
    }

    void record(auto& r) { r(b, held, protected_, counter, irq_); }

private:
    static constexpr u64 HALF = 32 * KiB;

    bool battery_bank(u16 address) const { return address < 0x2000 && b.chr_offsets[address >> 10] >= HALF; }

    void hold(bool level) {
        if (held && !level) protected_ = false;
        held = level;
        if (!held) return;
        counter = 0;
        irq_ = false;
    }

    bool held = false;
    bool protected_ = true;
    u16 counter = 0;
    bool irq_ = false;
};

/// Mapper 216: an address latch. The add-on hardware that some of its games poll below $8000 always reads as idle.
class Rcm216 final : public WholeBanks<Rcm216> {
public:
    using WholeBanks::WholeBanks;

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_5000_page(address)) return partly_driven(0x80, 0x7E);
        if (in_ram_window(address)) return 0x00;
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        b.map_whole(address & 1, address >> 1 & 7);
    }
};

/// Mapper 228: an address latch, with two data bits, over four ROM sockets of 512 KiB. The cartridge of 1.5 MiB
/// leaves the third socket empty.
class Action52 final : public Saved<Action52> {
public:
    Action52(const RomImage& image, Ticks cycle) : Saved(image, cycle), three_chips(b.prg.size() == 3 * 512 * KiB) {
        latch(0x8000, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && open_bus) return std::nullopt;
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        latch(address, value);
    }

    void record(auto& r) { r(b, fixed(three_chips), open_bus); }

private:
    void latch(u16 address, u8 value) {
        const unsigned socket = address >> 11 & 3;
        const unsigned chip = three_chips && socket == 3 ? 2 : socket;
        const unsigned bank = chip << 5 | (address >> 6 & 0x1F);
        open_bus = three_chips && socket == 2;
        b.map_nrom(bank, !bit(address, 5));
        b.map_chr(0, 8, (address & 0x0F) << 2 | (value & 3));
        b.set_mirroring(horizontal_if(bit(address, 13)));
    }

    bool three_chips;
    bool open_bus = false;
};

/// Mapper 487: an outer latch at $4180 over games for mapper 79 and, in the upper ROM, for mapper 11.
class Nina08 final : public WholeBanks<Nina08> {
public:
    Nina08(const RomImage& image, Ticks cycle) : WholeBanks(image, cycle) { update(); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE180) == 0x4180) outer = value;
        else if ((address & 0xE180) == 0x4100 && !(outer & COLOR_DREAMS)) {
            inner_prg = bit(value, 3);
            inner_chr = value & 7;
        } else if (address >= 0x8000 && outer & COLOR_DREAMS) {
            inner_prg = value & 1;
            inner_chr = value >> 4 & 7;
        } else return b.base_cpu_write(address, value);
        update();
    }

    void record(auto& r) { r(b, outer, inner_prg, inner_chr); }

private:
    static constexpr u8 COLOR_DREAMS = 0x20, GAME_64K = 0x40;

    void update() {
        const unsigned game = outer & COLOR_DREAMS ? 16 + (outer & 0x1F) : outer & 0x0F;
        if (outer & GAME_64K) b.map_whole(with_bits(game, 1, inner_prg), with_bits(game << 2, 7, inner_chr));
        else b.map_whole(game, game << 2 | (inner_chr & 3));
        b.set_mirroring(horizontal_if(bit(outer, 7)));
    }

    u8 outer = 0;
    u8 inner_prg = 0;
    u8 inner_chr = 0;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 11: return make<ColorDreams>(image, cycle);
    case 38: return make<BitCorp38>(image, cycle);
    case 41: return make<Caltron41>(image, cycle);
    case 46: return make<RumbleStation46>(image, cycle);
    case 71:
    case 232: return make<Camerica>(image, cycle, mapper);
    case 79:
    case 113: return make<Nina03>(image, cycle, mapper);
    case 104: return make<Pegasus104>(image, cycle);
    case 144: return make<DeathRace>(image, cycle);
    case 167: return make<Subor167>(image, cycle);
    case 168: return make<Racermate>(image, cycle);
    case 216: return make<Rcm216>(image, cycle);
    case 228: return make<Action52>(image, cycle);
    case 487: return make<Nina08>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::unlicensed
