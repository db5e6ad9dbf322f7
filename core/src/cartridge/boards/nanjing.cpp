/*
 * Emulates four related boards with one class over four byte registers, while a variant holds what
 * is particular to each mapper. A CPU write is visited to the overload for that chip, which may
 * swap data lines or divert the value to an EEPROM or flip-flop, and otherwise passes it to store,
 * which has update rebuild the whole PRG mapping. On the PPU side, ppu_address latches two address
 * lines at nametable fetches, and later pattern accesses are redirected by them.
 */
#include "cartridge/boards/nanjing.hpp"

#include <algorithm>

#include "cartridge/eeprom.hpp"

namespace trevane::cartridge::nanjing {
namespace {

using eeprom::Microwire;

/// Mapper 163, with a flip-flop that games toggle and read back as a protection check.
struct Fc001 {
    u8 feedback = 0;
    void record(auto& r) { r(below(2, feedback)); }
};

/// Mapper 162.
struct Fs304 {
    void record(auto&) {}
};

/// Mapper 164, which can bank like UNROM too.
struct Dongda164 {
    Microwire eeprom = Microwire::c93c66();
    void record(auto& r) { r(eeprom); }
};

/// Mapper 558, made with either an EEPROM or a battery.
struct Yc0309 {
    std::optional<Microwire> eeprom;
    void record(auto& r) { r(fixed_shape(eeprom)); }
};

using Variant = std::variant<Fc001, Fs304, Dongda164, Yc0309>;

// $01 becomes $02 and the reverse, while $00 and $03 stay as they are.
constexpr u8 swap_d0_d1(u8 value) { return swap_bits(value, 0, 1); }

/// Four registers at $5000, $5100, $5200 and $5300 over a large PRG ROM and 8 KiB of CHR RAM.
class NanjingAsic final : public Saved<NanjingAsic> {
public:
    NanjingAsic(const RomImage& image, Ticks cycle, const Variant& variant)
        : Saved(image, cycle), variant(variant) {
        b.replace_chr_with_ram(std::max(b.chr.size(), 8 * KiB));
        b.map_chr(0, 8, 0);
        b.fit_prg_ram(8 * KiB);
        // The EEPROM's contents are what gets saved here, so the board counts as battery-backed
        // whatever the image says.
        if (eeprom()) b.battery = true;
        // Zeroed registers do not mean bank 0: mappers 163 and 558 start in 32 KiB bank 3 and
        // mapper 162 in bank 2.
        update();
    }

    bool watches_ppu_address() const override { return true; }

    CpuRead cpu_read(u16 address, Ticks) override {
        if ((address & 0xF300) != 0x5100) return b.base_cpu_read(address);
        const auto on_d2 = [](bool level) { return partly_driven(level << 2, 0xFB); };
        // This comes before the $5500 test, so mapper 163 answers at every mirror that the first
        // test lets through.
        if (const auto* chip = std::get_if<Fc001>(&variant)) return on_d2(!chip->feedback);
        if ((address & 0xFF00) != 0x5500 || !eeprom()) return std::nullopt;
        return on_d2(is<Dongda164>() ? !eeprom()->output : eeprom()->output);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!in_5000_page(address)) return b.base_cpu_write(address, value);
        std::visit([&](auto& chip) { this->write(chip, address, value); }, variant);
    }

    // Only a rise of A13 latches, so the attribute fetch that follows a nametable fetch, with A13
    // still high, leaves the tile's own A9 and A0 in place. A9 is set from tile row 16 down, and
    // A0 in odd columns.
    void ppu_address(u16 address, Ticks) override {
        if (bit(address, 13) && !a13) {
            latched_a9 = bit(address, 9);
            latched_a0 = bit(address, 0);
        }
        a13 = bit(address, 13);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override { return b.base_ppu_read(switched(address)); }
    void ppu_write(u16 address, u8 value, Ticks) override { b.base_ppu_write(switched(address), value); }

    std::optional<Bytes> battery_ram() const override {
        return eeprom() ? eeprom()->memory.to_bytes() : b.base_battery_ram();
    }
    // The target has to be the same memory that battery_ram saves from.
    void restore(ByteSpan data) override { (eeprom() ? eeprom()->memory : b.prg_ram).copy_from(data); }

    void record(auto& r) { r(b, fixed_shape(variant), regs, a13, latched_a9, latched_a0); }

private:
    template <class Chip>
    bool is() const {
        return std::holds_alternative<Chip>(variant);
    }

    // Answers null for a chip without an EEPROM, including a mapper 558 board of the battery kind.
    const Microwire* eeprom() const {
        if (const auto* chip = std::get_if<Dongda164>(&variant)) return &chip->eeprom;
        const auto* chip = std::get_if<Yc0309>(&variant);
        return chip && chip->eeprom ? &*chip->eeprom : nullptr;
    }
    Microwire* eeprom() { return const_cast<Microwire*>(std::as_const(*this).eeprom()); }

    /// The chip can give each half of the screen a pattern table of its own, going by the last nametable fetch.
    /// Mapper 164 also gives odd and even columns one bit plane each, for a full screen of one-bit pixels.
    u16 switched(u16 address) const {
        if (address >= 0x2000 || !bit(regs[0], 7) || is<Yc0309>()) return address;
        // With both latches set, $0010 becomes $1018 on mapper 164 but $1010 on 162 and 163, whose
        // mask leaves A3 alone.
        return with_bits(address, is<Dongda164>() ? 0x1008 : 0x1000, latched_a9 << 12 | latched_a0 << 3);
    }

    static unsigned port(u16 address) { return address >> 8 & 0x0F; }

    // Ports from 4 up have no register and are ignored.
    void store(unsigned number, u8 value) {
        if (number >= regs.size()) return;
        regs[number] = value;
        update();
    }

    void write(Fs304&, u16 address, u8 value) { store(port(address), value); }

    void write(Fc001& chip, u16 address, u8 value) {
        // Register 3 is exempt from the swap that it controls, so its own bits keep their places.
        if (port(address) != 3 && bit(regs[3], 0)) value = swap_d0_d1(value);
        // Port 1 never reaches the registers: an odd address toggles the flip-flop if D0 is set,
        // and an even one loads it from D2.
        if (port(address) != 1) store(port(address), value);
        else if (bit(address, 0)) chip.feedback ^= value & 1;
        else chip.feedback = bit(value, 2);
    }

    void write(Dongda164& chip, u16 address, u8 value) {
        if (port(address) == 2) chip.eeprom.lines(bit(value, 4), bit(value, 2), bit(value, 0));
        else store(port(address), value);
    }

    void write(Yc0309& chip, u16 address, u8 value) {
        // $5500 is a second address for register 1.
        const unsigned number = port(address) == 5 ? 1 : port(address);
        // The sense is the reverse of mapper 163's: the lines are swapped from the start, until
        // bit 1 of register 3 is set.
        if (number != 3 && !bit(regs[3], 1)) value = swap_d0_d1(value);
        if (number != 2) store(number, value);
        else if (chip.eeprom) chip.eeprom->lines(bit(value, 2), bit(value, 1), bit(value, 0));
    }

    void update() {
        // Bank bits 4 and 5 come from $5200 on mappers 162 and 163, and from $5100 on the others.
        // With 1 there and 5 in $5000 the bank is 21, or 23 while the two lowest lines are held
        // high.
        const int high = (regs[is<Fc001>() || is<Fs304>() ? 2 : 1] & 3) << 4;
        const int bank = high | (regs[0] & 0x0F);
        if (is<Dongda164>()) return update_dongda(bank);

        // The two lowest lines stay high until the game frees them. On mapper 162 the lowest starts out at $5100.
        const int freed = bit(regs[3], 2) ? bank : bank | 3;
        if (is<Fs304>() && !bit(regs[3], 0)) b.map_prg(0, 32, with_bits(freed, 1, regs[1] >> 1));
        else b.map_prg(0, 32, freed);
    }

    void update_dongda(int bank_32k) {
        if (bit(regs[0], 4)) {
            b.map_prg(0, 32, bank_32k);
            return b.set_mirroring(vertical_if(bit(regs[3], 7)));
        }
        // A block is 32 banks of 16 KiB. With $5100 = 1 and $5000 = $61, the first bank is 32 + 16
        // + 1 = 49 and the second 32 + 30 = 62. With bit 6 clear the second would be 63, the
        // block's last.
        const int block = (regs[1] & 3) << 5;
        b.map_prg_16_16(block | bit(regs[0], 5) << 4 | (regs[0] & 0x0F),
                        block | (bit(regs[0], 6) ? 28 + 2 * (regs[0] & 1) : 31));
        b.set_mirroring(Mirroring::Vertical);
    }

    Variant variant;
    std::array<u8, 4> regs = {};
    bool a13 = false;
    bool latched_a9 = false;
    bool latched_a0 = false;
};

Built yc0309(const RomImage& image, Ticks cycle) {
    return make<NanjingAsic>(image, cycle, image.info.prg_nvram ? Yc0309{} : Yc0309{Microwire::c93c66()});
}

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 162: return make<NanjingAsic>(image, cycle, Fs304{});
    case 163: return make<NanjingAsic>(image, cycle, Fc001{});
    case 164: return make<NanjingAsic>(image, cycle, Dongda164{});
    case 558: return yc0309(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::nanjing
