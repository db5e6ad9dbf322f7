/*
 * Emulates boards that bank through small registers, along with a few that mainly alter what reads
 * return. The register file stores three bits per data write, then recomputes PRG, CHR and
 * nametables from all eight registers, so a game may write them in any order. Its variant selects
 * how the registers are laid out, and the nametable choice also decides whether ciram_a10 answers
 * from a page table of its own. The remaining boards map directly from the value written or stay
 * fixed, and build selects among them by mapper number.
 */
#include "cartridge/boards/sachen.hpp"

namespace trevane::cartridge::sachen {
namespace {

/// Mappers 138, 141 and 139: the CHR lines are moved up by 0, 1 and 2.
struct Sachen8259 {
    u32 chr_shift;
    bool has_chr_rom;
    void record(auto& r) { r(fixed(chr_shift), fixed(has_chr_rom)); }
};

/// Mapper 137.
struct Sachen8259D {
    void record(auto&) {}
};

/// Mappers 150 and 243: an ASIC marked as a 74LS374N, whose registers can be read back.
struct Ls374n {
    bool mapper243;
    void record(auto& r) { r(fixed(mapper243)); }
};

using Variant = std::variant<Sachen8259, Sachen8259D, Ls374n>;

/// Eight registers of three bits, behind an index port at $4100 and a data port at $4101.
class SachenRegisterFile final : public Saved<SachenRegisterFile> {
public:
    SachenRegisterFile(const RomImage& image, Ticks cycle, Variant variant)
        : Saved(image, cycle), variant(variant) {
        // Here the last nametable is the odd one out, on page 1. On the 8259s it is the first, on
        // page 0.
        if (is_ls374n()) l_pages = {0, 0, 0, 1};
        b.prg_ram_enabled = false;
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        // The mask checks only A15, A14, A8 and A0, so the port repeats through $4000-$7FFF. The
        // registers drive three data lines, and the upper five are left open.
        if ((address & 0xC101) == 0x4101 && is_ls374n()) return partly_driven(regs[index], 0xF8);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xC101) {
        // Choosing a register changes no mapping, so there is no update until the data arrives.
        case 0x4100: index = value & 7; break;
        case 0x4101: regs[index] = value & 7; return update();
        }
    }

    std::optional<bool> ciram_a10(u16 address) override {
        return l_shaped ? l_pages[address >> 10 & 3] != 0 : b.base_ciram_a10(address);
    }

    void record(auto& r) { r(b, fixed_shape(variant), below(8, index), below(8, regs), fixed(l_pages), l_shaped); }

private:
    using enum Mirroring;

    /// Three nametables on one page and the fourth on the other.
    static constexpr std::optional<Mirroring> L_SHAPED = std::nullopt;

    bool is_ls374n() const { return std::holds_alternative<Ls374n>(variant); }

    /// The 8259's simple mode: one CHR register for all, and the first of the arrangements.
    bool simple() const { return bit(regs[7], 0) && !is_ls374n(); }
    // In simple mode register 0 stands in for whichever one is asked for.
    u8 chr_register(unsigned number) const { return regs[simple() ? 0 : number]; }

    void set_mirroring(const std::array<std::optional<Mirroring>, 4>& choices) {
        // Registers hold three bits, so the shifted value is 0 to 3 and stays inside the array.
        const std::optional<Mirroring> choice = choices[simple() ? 0 : regs[7] >> 1];
        // An ordinary arrangement has to clear this, or ciram_a10 would go on answering from
        // l_pages.
        l_shaped = !choice;
        if (choice) b.set_mirroring(*choice);
    }

    void update() {
        std::visit([this](const auto& chip) { this->update(chip); }, variant);
    }

    void update(const Sachen8259& chip) {
        b.map_prg(0, 32, regs[5]);
        set_mirroring({Vertical, Horizontal, L_SHAPED, SingleLower});
        // Without CHR ROM the bank registers have no effect, and one 8 KiB bank stays mapped.
        if (!chip.has_chr_rom) return b.map_chr(0, 8, 0);
        // Each register serves 2 KiB of addresses but counts in banks of 2, 4 or 8 KiB, and the
        // window's own position fills the lines below. On mapper 141, with register 4 at 1 and
        // register 1 at 2, window 3 gets (8 + 2) * 4 + 3 = 43.
        const unsigned bank_kib = 2 << chip.chr_shift;
        for (unsigned window = 0; window < 8; ++window)
            b.map_chr(window, 1, (regs[4] << 3 | chr_register(window / 2)) * bank_kib + window % bank_kib);
    }

    void update(const Sachen8259D&) {
        b.map_prg(0, 32, regs[5]);
        set_mirroring({Horizontal, Vertical, L_SHAPED, SingleLower});
        b.map_chr(0, 1, regs[0]);
        // Each bit of register 4 is the top bank line of one window, and window 3 also takes a
        // line from register 6. With registers 3, 4 and 6 at 5, 4 and 1, window 3 gets 16 + 8 + 5
        // = 29.
        b.map_chr(1, 1, bit(regs[4], 0) << 4 | chr_register(1));
        b.map_chr(2, 1, bit(regs[4], 1) << 4 | chr_register(2));
        b.map_chr(3, 1, bit(regs[4], 2) << 4 | bit(regs[6], 0) << 3 | chr_register(3));
        // The upper 4 KiB are fixed to the last bank, which is 7 for a 32 KiB ROM. The signed type
        // makes the result -1, not a huge number, if there is less than one bank.
        b.map_chr(4, 4, i64(b.chr.size() / (4 * KiB)) - 1);
    }

    void update(const Ls374n& chip) {
        b.map_prg(0, 32, regs[5] & 3);
        set_mirroring({L_SHAPED, Horizontal, Vertical, SingleUpper});
        // Registers 6, 4 and 2 at 2, 1 and 1 choose bank 8 + 2 + 1 = 11. On mapper 150 register 4
        // is the top line instead, and the same values give 4 + 2 = 6.
        if (chip.mapper243) b.map_chr(0, 8, (regs[6] & 3) << 2 | (regs[4] & 1) << 1 | (regs[2] & 1));
        else b.map_chr(0, 8, (regs[4] & 1) << 2 | (regs[6] & 3));
    }

    Variant variant;
    u8 index = 0;
    std::array<u8, 8> regs = {};
    std::array<u8, 4> l_pages = {0, 1, 1, 1};
    bool l_shaped = false;
};

/// Mappers 133 and 145: a latch at $4100. Mappers 148 and 149: one over the ROM, with bus conflicts.
class SachenLatch final : public Saved<SachenLatch> {
public:
    SachenLatch(const RomImage& image, Ticks cycle) : Saved(image, cycle), kind(image.info.mapper) {
        b.map_whole(0, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        const bool over_rom = kind == 148 || kind == 149;
        // Writes outside the latch's range must still reach the ordinary handler.
        if (over_rom ? address < 0x8000 : !is_4100(address)) return b.base_cpu_write(address, value);
        // Only a latch over the ROM competes with the ROM's output for the data bus, so the one at
        // $4100 takes the value unchanged.
        if (over_rom) value = b.bus_conflict(address, value);
        switch (kind) {
        case 133: return b.map_whole(bit(value, 2), value & 3);
        // On mapper 148 the value $0D selects PRG bank 1 and CHR bank 5.
        case 148: return b.map_whole(bit(value, 3), value & 7);
        // Mappers 145 and 149 have only a CHR line, on D7.
        default: return b.map_whole(0, value >> 7);
        }
    }

    void record(auto& r) { r(b, fixed(kind)); }

private:
    u16 kind;
};

/// Mapper 143: NROM, and a port that answers with its own address inverted.
class Sachen143 final : public Saved<Sachen143> {
public:
    Sachen143(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }

    CpuRead cpu_read(u16 address, Ticks) override {
        // $4105 reads as $3A in the low six bits, and the top two are left undriven.
        if (is_4100(address)) return partly_driven(~address & 0x3F, 0xC0);
        return b.base_cpu_read(address);
    }
};

/// Mapper 553: NROM whose lower half reads as a constant.
class Sachen3013 final : public Saved<Sachen3013> {
public:
    Sachen3013(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if ((address & 0xC000) == 0x8000) return 0x3A;
        return b.base_cpu_read(address);
    }
};

/// Mapper 533: a CHR latch with bus conflicts, which shows in the low nibble of $E000-$EFFF.
class Sachen3014 final : public Saved<Sachen3014> {
public:
    Sachen3014(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_prg(0, 32, 0); }

    CpuRead cpu_read(u16 address, Ticks) override {
        // The high nibble still comes from the ROM: a ROM byte of $A5 with 3 in the latch reads as
        // $A3.
        if ((address & 0xF000) == 0xE000) return with_bits(b.prg[b.prg_index(address)], 0x0F, latch);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return;
        // The whole high nibble is kept for reading back, though only its lowest bit, D4, selects
        // the CHR bank.
        latch = b.bus_conflict(address, value) >> 4;
        b.map_chr(0, 8, latch & 1);
    }

    void record(auto& r) { r(b, latch); }

private:
    u8 latch = 0;
};

// Whether there is CHR ROM is settled here from the image, before the board exists.
Built sachen_8259(const RomImage& image, Ticks cycle, u32 chr_shift) {
    return make<SachenRegisterFile>(image, cycle, Sachen8259{chr_shift, !image.chr.empty()});
}

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 133:
    case 145:
    case 148:
    case 149: return make<SachenLatch>(image, cycle);
    case 137: return make<SachenRegisterFile>(image, cycle, Sachen8259D{});
    case 138: return sachen_8259(image, cycle, 0);
    case 139: return sachen_8259(image, cycle, 2);
    case 141: return sachen_8259(image, cycle, 1);
    case 143: return make<Sachen143>(image, cycle);
    case 150:
    case 243: return make<SachenRegisterFile>(image, cycle, Ls374n{mapper == 243});
    case 533: return make<Sachen3014>(image, cycle);
    case 553: return make<Sachen3013>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::sachen
