#include "cartridge/boards/discrete.hpp"

#include "cartridge/flash.hpp"

namespace trevane::cartridge::discrete {
namespace {

void uxrom_layout(Banked& b) {
    b.map_prg_16_16(0, b.prg_banks(16) - 1);
    b.map_chr(0, 8, 0);
}

/// For the boards that were made both with and without a gate that keeps the ROM off the bus during a write.
bool declares_bus_conflicts(const RomImage& image) { return image.info.submapper == 2; }

/// Mapper 0: the ROMs are wired straight to the connector.
class Nrom final : public Saved<Nrom> {
public:
    Nrom(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }
};

/// Mappers 2 and 517: 16 KiB switched at $8000, the last 16 KiB fixed.
class UxRom final : public Latched<UxRom> {
public:
    UxRom(const RomImage& image, Ticks cycle) : Latched(image, cycle, declares_bus_conflicts(image)) {
        uxrom_layout(b);
    }

    void latch(u8 value) { b.map_prg(0, 16, value); }
    void record(auto& r) { r(b, fixed(bus_conflicts)); }
};

/// Mapper 94: UN1ROM, with the latch two data lines higher.
class Un1Rom final : public Latched<Un1Rom> {
public:
    Un1Rom(const RomImage& image, Ticks cycle) : Latched(image, cycle) { uxrom_layout(b); }

    void latch(u8 value) { b.map_prg(0, 16, value >> 2 & 7); }
    void record(auto& r) { r(b, fixed(bus_conflicts)); }
};

/// Mapper 180: UNROM with AND gates for its OR gates, so that the first bank is the fixed one.
class UnRom180 final : public Latched<UnRom180> {
public:
    UnRom180(const RomImage& image, Ticks cycle) : Latched(image, cycle, declares_bus_conflicts(image)) {
        latch(0);
    }

    void latch(u8 value) { b.map_prg(2, 16, value & 7); }
    void record(auto& r) { r(b, fixed(bus_conflicts)); }
};

/// Mapper 3: 8 KiB of CHR switched.
class CnRom final : public Latched<CnRom> {
public:
    CnRom(const RomImage& image, Ticks cycle) : Latched(image, cycle, declares_bus_conflicts(image)) {}

    void latch(u8 value) { b.map_chr(0, 8, value); }
    void record(auto& r) { r(b, fixed(bus_conflicts)); }
};

/// Mapper 185: CNROM as copy protection. The latch drives the chip selects of a single 8 KiB CHR ROM.
class CnRomProtected final : public Latched<CnRomProtected> {
public:
    CnRomProtected(const RomImage& image, Ticks cycle) : Latched(image, cycle) {
        if (image.info.submapper >= 4 && image.info.submapper <= 7) enabling = image.info.submapper - 4;
    }

    void latch(u8 value) {
        if (enabling) chr_enabled = (value & 3) == *enabling;
    }

    /// With the ROM off, the bus still holds the low byte of the address, but for a pull-up on D0.
    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address < 0x2000 && !chr_enabled) return u8(address | 1);
        return b.base_ppu_read(address);
    }

    void record(auto& r) { r(b, fixed(enabling), chr_enabled); }

private:
    std::optional<u8> enabling;
    bool chr_enabled = true;
};

/// Mapper 7: 32 KiB of PRG and one nametable page switched. Mapper 470 adds a 256 KiB outer bank at $5000.
class AxRom final : public Latched<AxRom> {
public:
    AxRom(const RomImage& image, Ticks cycle) : Latched(image, cycle, declares_bus_conflicts(image)) {
        b.set_mirroring(Mirroring::SingleLower);
    }

    static AxRom multicart(const RomImage& image, Ticks cycle) {
        AxRom board(image, cycle);
        board.outer = 0;
        return board;
    }

    void latch(u8 value) {
        if (outer) select(*outer, value & 7);
        else b.map_prg(0, 32, value & 0x0F);
        b.set_mirroring(single_screen(bit(value, 4)));
    }

    void cpu_write(u16 address, u8 value, Ticks time) override {
        if (outer && in_5000_page(address)) select(value, inner);
        else Latched::cpu_write(address, value, time);
    }

    void m2_gap(Ticks) override {
        if (outer) select(0, inner);
    }

    void record(auto& r) { r(b, fixed(bus_conflicts), fixed_shape(outer), below(8, inner)); }

private:
    void select(u64 game, u64 bank) {
        outer = game;
        inner = bank;
        b.map_prg(0, 32, game << 3 | bank);
    }

    std::optional<u64> outer;
    u64 inner = 0;
};

/// Mapper 34.2: 32 KiB of PRG switched.
class BnRom final : public Latched<BnRom> {
public:
    using Latched::Latched;

    void latch(u8 value) { b.map_prg(0, 32, value); }
};

/// Mapper 66: 32 KiB of PRG and 8 KiB of CHR switched.
class GxRom final : public Latched<GxRom> {
public:
    using Latched::Latched;

    void latch(u8 value) { b.map_whole(value >> 4 & 3, value & 3); }
};

/// Mapper 13: 16 KiB of CHR RAM, switched in the second pattern table.
class CpRom final : public Latched<CpRom> {
public:
    CpRom(const RomImage& image, Ticks cycle) : Latched(image, cycle) {
        b.replace_chr_with_ram(16 * KiB);
        b.map_chr(0, 8, 0);
    }

    void latch(u8 value) { b.map_chr(4, 4, value & 3); }
};

/// Mapper 34.1: three latches that listen in on the last bytes of the PRG RAM.
class Nina001 final : public Saved<Nina001> {
public:
    Nina001(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        b.base_cpu_write(address, value);
        switch (address) {
        case 0x7FFD: return b.map_prg(0, 32, value);
        case 0x7FFE: return b.map_chr(0, 4, value);
        case 0x7FFF: return b.map_chr(4, 4, value);
        }
    }
};

/// Mapper 87: a CHR latch at $6000 with its two lines crossed.
class J87 final : public Saved<J87> {
public:
    J87(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_ram_window(address)) b.map_chr(0, 8, reversed_bits(value, 2));
    }
};

/// Mapper 170: no banks, only one bit of copy protection that goes in on D6 and comes back on D7.
class Fujiya170 final : public Saved<Fujiya170> {
public:
    Fujiya170(const RomImage& image, Ticks cycle) : Saved(image, cycle) { b.map_whole(0, 0); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address == 0x7777 || address == 0x7001) return partly_driven(latch, 0x7F);
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address == 0x7000 || address == 0x6502) latch = value << 1 & 0x80;
        else b.base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, latch); }

private:
    u8 latch = 0;
};

/// Mapper 30: UNROM 512, with banked CHR RAM and a flash chip for its PRG, in which a game can keep its saves.
class UnRom512 final : public Saved<UnRom512> {
public:
    UnRom512(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), submapper(image.info.submapper),
          one_screen(!switches_mirroring() && nametable_wiring(image) == ONE_SCREEN),
          cart_vram(!switches_mirroring() && nametable_wiring(image) == FOUR_SCREENS),
          bus_conflicts(submapper == 0 ? !b.battery : submapper == 2),
          flashable(b.battery && (submapper == 0 || submapper == 1 || submapper == 4)) {
        b.prg = image.prg;
        const bool declares_chr_ram = image.nes2 && image.info.chr_ram + image.info.chr_nvram != 0;
        if (image.chr.empty() && !declares_chr_ram) b.replace_chr_with_ram(32 * KiB);
        b.four_screen = false;
        uxrom_layout(b);
        select(0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (flash.id_mode && address >= 0x8000) return flash.read(b.prg, b.prg_index(address));
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) b.base_cpu_write(address, value);
        else if (bus_conflicts) select(b.bus_conflict(address, value));
        else if (address >= 0xC000) select(value);
        else if (flashable) flash.write(b.prg, b.prg.wrap((latch & 0x1F) << 14 | (address & 0x3FFF)), value);
    }

    std::optional<bool> ciram_a10(u16 address) override {
        return cart_vram ? std::nullopt : b.base_ciram_a10(address);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address >= 0x2000 && cart_vram) return b.chr[nametable_index(address)];
        return b.base_ppu_read(address);
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000 && cart_vram) b.chr.write(nametable_index(address), value);
        else b.base_ppu_write(address, value);
    }

    std::optional<Bytes> battery_ram() const override {
        if (!flashable) return std::nullopt;
        return b.prg.to_bytes();
    }
    void restore(ByteSpan data) override { b.prg.copy_from(data); }

    void record(auto& r) {
        r(b, fixed(submapper), fixed(one_screen), fixed(cart_vram), fixed(bus_conflicts), fixed(flashable), latch,
          flash);
    }

private:
    /// This board gives the four-screen and mirroring bits of the header a meaning of its own.
    static constexpr u8 ONE_SCREEN = 0x08, FOUR_SCREENS = 0x09;

    static u8 nametable_wiring(const RomImage& image) {
        if (image.header.size() > 6) return image.header[6] & FOUR_SCREENS;
        return image.info.mirroring == '4' ? ONE_SCREEN : 0;
    }

    bool switches_mirroring() const { return submapper == 3; }

    /// Four screens take the last 8 KiB of the CHR RAM.
    u64 nametable_index(u16 address) const { return b.chr.size() - 8 * KiB + (address & 0x1FFF); }

    void select(u8 value) {
        latch = value;
        b.map_prg(0, 16, value & 0x1F);
        b.map_chr(0, 8, value >> 5 & 3);
        if (one_screen) b.set_mirroring(single_screen(bit(value, 7)));
        else if (switches_mirroring()) b.set_mirroring(vertical_if(bit(value, 7)));
    }

    u8 submapper;
    bool one_screen;
    bool cart_vram;
    bool bus_conflicts;
    bool flashable;
    u8 latch = 0;
    flash::Flash flash = flash::SST39SF040;
};

/// Two unrelated boards share this number. Only one of them has CHR to switch.
Built mapper_34(const RomImage& image, Ticks cycle) {
    const u8 submapper = image.info.submapper;
    if (submapper == 1 || (submapper != 2 && image.chr.size() > 8 * KiB)) return make<Nina001>(image, cycle);
    return make<BnRom>(image, cycle);
}

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 0: return make<Nrom>(image, cycle);
    case 2:
    case 517: return make<UxRom>(image, cycle);
    case 3: return make<CnRom>(image, cycle);
    case 7: return make<AxRom>(image, cycle);
    case 13: return make<CpRom>(image, cycle);
    case 30: return make<UnRom512>(image, cycle);
    case 34: return mapper_34(image, cycle);
    case 66: return make<GxRom>(image, cycle);
    case 87: return make<J87>(image, cycle);
    case 94: return make<Un1Rom>(image, cycle);
    case 170: return make<Fujiya170>(image, cycle);
    case 180: return make<UnRom180>(image, cycle);
    case 185: return make<CnRomProtected>(image, cycle);
    case 470: return make<AxRom>(AxRom::multicart(image, cycle));
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::discrete
