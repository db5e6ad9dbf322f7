#include "cartridge/boards/bandai.hpp"

#include <algorithm>

#include "cartridge/boards/discrete.hpp"
#include "cartridge/eeprom.hpp"

namespace trevane::cartridge::bandai {
namespace {

using eeprom::Eeprom;

/// What an FCG board keeps its saves in.
enum class Kind {
    Plain,  ///< Mapper 16: a 24C02, or nothing.
    Wram,   ///< Mapper 153: RAM. The lowest CHR bank line picks one half of 512 KiB of PRG.
    X24c01, ///< Mapper 159.
    Datach, ///< Mapper 157: a 24C02 in the base unit, and in some games a 24C01 clocked by a CHR bank line.
};

std::vector<Eeprom> eeproms_for(Kind kind, const BoardInfo& info) {
    std::vector<Eeprom> chips;
    if (kind == Kind::Datach || (kind == Kind::Plain && (info.submapper == 0 || info.prg_nvram == 256)))
        chips.emplace_back();
    if (kind == Kind::X24c01 || (kind == Kind::Datach && info.prg_nvram == 128)) chips.push_back(Eeprom::x24c01());
    return chips;
}

/// Mappers 16, 153, 157 and 159: the FCG-1 and FCG-2, whose registers lie at $6000, and the LZ93D50, which has them
/// at $8000 and adds a counter latch and an EEPROM port. An image that does not name its chip gets the FCG's
/// counter, both ranges and the EEPROM.
class BandaiFcg final : public Saved<BandaiFcg> {
public:
    BandaiFcg(const RomImage& image, Ticks cycle, Kind kind)
        : Saved(image, cycle), kind(kind), lz93d50(kind != Kind::Plain || image.info.submapper == 5),
          ports_low(!lz93d50), ports_high(lz93d50 || image.info.submapper != 4),
          eeproms(eeproms_for(kind, image.info)) {
        b.map_last_prg(16);
        if (kind == Kind::Wram || kind == Kind::Datach) b.map_chr(0, 8, 0);
        if (kind == Kind::Wram) map_prg_ram_board();
    }

    bool counts_m2() const override { return true; }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 || kind == Kind::Wram) return b.base_cpu_read(address);
        if (address < 0x6000 || eeproms.empty()) return std::nullopt;
        const u8 driven = kind == Kind::Datach ? SDA_IN | BARCODE_IN : SDA_IN;
        return partly_driven(sda_line() ? SDA_IN : 0, ~driven);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x6000) return;
        if (address >= 0x8000 ? ports_high : ports_low) write_register(address & 0x0F, value);
        else if (kind == Kind::Wram) b.base_cpu_write(address, value);
    }

    void m2(Ticks) override {
        if (counting && counter-- == 0) irq_ = true;
    }

    bool irq() const override { return irq_; }

    std::optional<Bytes> battery_ram() const override {
        if (kind == Kind::Wram) return b.base_battery_ram();
        if (eeproms.empty()) return std::nullopt;
        Memory all;
        for (const Eeprom& chip : eeproms) all = all.followed_by(chip.memory);
        return all.to_bytes();
    }

    void restore(ByteSpan data) override {
        if (kind == Kind::Wram) return Cartridge::restore(data);
        for (Eeprom& chip : eeproms) {
            chip.memory.copy_from(data);
            data = data.subspan(chip.memory.size());
        }
    }

    void record(auto& r) {
        r(b, fixed(kind));
        if (kind == Kind::Wram) r(below(2, outer), below(16, inner));
        r(fixed(lz93d50), fixed(ports_low), fixed(ports_high), fixed_shape(eeproms), scl, sda, releasing, counter,
          latch, counting, irq_);
    }

private:
    static constexpr u8 SDA_IN = 0x10;
    static constexpr u8 BARCODE_IN = 0x08; ///< Always low: the Datach's reader never sees a card.

    void write_register(unsigned index, u8 value) {
        if (index < 8) return chr_register(index, value);
        u16& count = lz93d50 ? latch : counter;
        switch (index) {
        case 8:
            if (kind != Kind::Wram) return b.map_prg(0, 16, value & 0x0F);
            inner = value & 0x0F;
            return map_prg_ram_board();
        case 9: return b.set_mirroring(two_bit_mirroring(value));
        case 10:
            counting = bit(value, 0);
            irq_ = false;
            if (lz93d50) counter = latch;
            break;
        case 11: count = with_low_byte(count, value); break;
        case 12: count = with_high_byte(count, value); break;
        case 13:
            if (kind == Kind::Wram) b.enable_prg_ram(bit(value, 5));
            else if (lz93d50 || !eeproms.empty()) clock_eeproms(value);
            break;
        }
    }

    void chr_register(unsigned index, u8 value) {
        if (kind == Kind::Plain || kind == Kind::X24c01) return b.map_chr(index, 1, value);
        if (index >= 4) return;
        if (kind == Kind::Wram) {
            outer = value & 1;
            map_prg_ram_board();
        } else if (eeproms.size() == 2) eeproms[1].lines(bit(value, 3), sda_line());
    }

    void map_prg_ram_board() { b.map_prg_16_16(outer * 16 + inner, outer * 16 + 15); }

    void clock_eeproms(u8 control) {
        releasing = bit(control, 7);
        sda = bit(control, 6);
        scl = bit(control, 5);
        const bool data = sda_line();
        if (!eeproms.empty()) eeproms[0].lines(scl, data);
        if (eeproms.size() == 2) eeproms[1].lines(eeproms[1].scl, data);
    }

    /// The line is pulled up, and whoever pulls it down wins.
    bool sda_line() const { return (releasing || sda) && std::ranges::all_of(eeproms, &Eeprom::output); }

    Kind kind;
    u64 outer = 0;
    u64 inner = 0;
    bool lz93d50;
    bool ports_low;
    bool ports_high;
    std::vector<Eeprom> eeproms;
    bool scl = true;
    bool sda = true;
    bool releasing = false;
    u16 counter = 0;
    u16 latch = 0;
    bool counting = false;
    bool irq_ = false;
};

/// Mappers 70 and 152: a latch for 16 KiB of PRG and 8 KiB of CHR. On 152 its top bit picks the nametable page.
class Bandai74161 final : public discrete::Latched<Bandai74161> {
public:
    Bandai74161(const RomImage& image, Ticks cycle, bool single_screen)
        : Latched(image, cycle), single_screen(single_screen) {
        b.map_last_prg(16);
        latch(0);
    }

    void latch(u8 value) {
        b.map_chr(0, 8, value & 0x0F);
        b.map_prg(0, 16, value >> 4 & (single_screen ? 7 : 15));
        if (single_screen) b.set_mirroring(cartridge::single_screen(bit(value, 7)));
    }

    void record(auto& r) { r(b, fixed(single_screen)); }

private:
    bool single_screen;
};

/// Mapper 96: the Oeka Kids drawing games. Each nametable fetch leaves its A8 and A9 in a latch that banks the
/// first pattern table, so that every tile on the screen has a pattern of its own.
class OekaKids final : public discrete::Latched<OekaKids> {
public:
    OekaKids(const RomImage& image, Ticks cycle) : Latched(image, cycle) {
        b.replace_chr_with_ram(32 * KiB);
        map_chr();
    }

    bool watches_ppu_address() const override { return true; }

    void latch(u8 value) {
        b.map_prg(0, 32, value & 3);
        outer = bit(value, 2);
        map_chr();
    }

    void ppu_address(u16 address, Ticks) override {
        const bool was_in_nametables = std::exchange(in_nametables, (address & 0x3000) == 0x2000);
        const u64 page = address >> 8 & 3;
        if (!in_nametables || was_in_nametables || page == inner) return;
        inner = page;
        map_chr();
    }

    void record(auto& r) { r(b, below(2, outer), below(4, inner), in_nametables); }

private:
    void map_chr() {
        b.map_chr(0, 4, outer * 4 + inner);
        b.map_chr(4, 4, outer * 4 + 3);
    }

    u64 outer = 0;
    u64 inner = 0;
    bool in_nametables = false;
};

/// Mapper 188: Karaoke Studio, with a slot for song cartridges. An image holds the song ROM after the internal one.
class Karaoke final : public Saved<Karaoke> {
public:
    Karaoke(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), internal_banks(std::min(b.prg.size(), INTERNAL_ROM) / (16 * KiB)),
          has_expansion(b.prg.size() > INTERNAL_ROM) {
        b.map_prg_16_16(0, internal_banks - 1);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return IDLE_MICROPHONE;
        if (address < 0xC000 && from_expansion && !has_expansion) return std::nullopt;
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000 || internal_banks == 0) return;
        value = b.bus_conflict(address, value);
        from_expansion = !bit(value, 4);
        b.map_prg(0, 16, (from_expansion ? internal_banks : 0) + modulo(value & 0x0F, internal_banks));
        b.set_mirroring(horizontal_if(bit(value, 5)));
    }

    void record(auto& r) { r(b, fixed(internal_banks), fixed(has_expansion), from_expansion); }

private:
    static constexpr u64 INTERNAL_ROM = 128 * KiB;
    static constexpr u16 IDLE_MICROPHONE = partly_driven(0b011, 0xF8); ///< Both buttons up, and no voice.

    u64 internal_banks;
    bool has_expansion;
    bool from_expansion = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 16: return make<BandaiFcg>(image, cycle, Kind::Plain);
    case 153: return make<BandaiFcg>(image, cycle, Kind::Wram);
    case 157: return make<BandaiFcg>(image, cycle, Kind::Datach);
    case 159: return make<BandaiFcg>(image, cycle, Kind::X24c01);
    case 70:
    case 152: return make<Bandai74161>(image, cycle, mapper == 152);
    case 96: return make<OekaKids>(image, cycle);
    case 188: return make<Karaoke>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::bandai
