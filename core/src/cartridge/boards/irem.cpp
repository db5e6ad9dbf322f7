#include "cartridge/boards/irem.hpp"

namespace trevane::cartridge::irem {
namespace {

/// Mapper 32: the G101. The board of submapper 1 ties the nametable line high and disables the mode register.
class G101 final : public Saved<G101> {
public:
    G101(const RomImage& image, Ticks cycle) : Saved(image, cycle), major_league(image.info.submapper == 1) {
        b.prg_ram_enabled = false;
        if (major_league) b.set_mirroring(Mirroring::SingleUpper);
        update_prg();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF000) {
        case 0x8000:
        case 0xA000: prg_registers[bit(address, 13)] = value & 0x1F; return update_prg();
        case 0x9000:
            if (major_league) return;
            b.set_mirroring(horizontal_if(bit(value, 0)));
            prg_mode = value & 2;
            return update_prg();
        case 0xB000: return b.map_chr(address & 7, 1, value);
        }
    }

    void record(auto& r) { r(b, fixed(major_league), prg_registers, prg_mode); }

private:
    void update_prg() {
        const i64 last = b.prg_banks(8) - 1;
        b.map_prg(0, 8, prg_mode ? last - 1 : prg_registers[0]);
        b.map_prg(1, 8, prg_registers[1]);
        b.map_prg(2, 8, prg_mode ? prg_registers[0] : last - 1);
        b.map_prg(3, 8, last);
    }

    bool major_league;
    std::array<u8, 2> prg_registers = {};
    u8 prg_mode = 0;
};

/// Mapper 65: the H3001 and nothing else.
class H3001Board final : public H3001Like<H3001Board> {
public:
    H3001Board(const RomImage& image, Ticks cycle) : H3001Like(image, cycle) { h3001_init(); }
};

/// Mapper 77: a latch, 2 KiB of banked CHR ROM, and 8 KiB of RAM that runs on from the pattern tables into the
/// first two nametables. The console supplies the other two.
class Lrog017 final : public Saved<Lrog017> {
public:
    Lrog017(const RomImage& image, Ticks cycle) : Saved(image, cycle), rom(image.chr) { b.map_prg(0, 32, 0); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        value = b.bus_conflict(address, value);
        b.map_prg(0, 32, value & 0x0F);
        rom_offset = rom.wrap((value >> 4) * 2 * KiB);
    }

    std::optional<bool> ciram_a10(u16 address) override {
        if ((address & 0x1800) != 0x0800) return std::nullopt;
        return bit(address, 10);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (in_ram(address)) return ram[address - RAM_START];
        if (address < RAM_START && !rom.empty()) return rom[rom_offset + address];
        return std::nullopt;
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (in_ram(address)) ram.write(address - RAM_START, value);
    }

    void record(auto& r) { r(b, rom, ram, rom_offset); }

private:
    static constexpr u16 RAM_START = 0x0800, RAM_END = 0x2800;
    static bool in_ram(u16 address) { return address >= RAM_START && address < RAM_END; }

    Memory rom;
    Memory ram{8 * KiB};
    u64 rom_offset = 0;
};

/// Mapper 97: the TAM-S1, which fixes the last bank at $8000 and switches the one with the vectors.
class TamS1 final : public Saved<TamS1> {
public:
    TamS1(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_prg_16_16(b.prg_banks(16) - 1, 0);
        b.map_chr(0, 8, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xC000) != 0x8000) return b.base_cpu_write(address, value);
        b.map_prg(2, 16, value & 0x1F);
        b.set_mirroring(vertical_if(bit(value, 7)));
    }
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 32: return make<G101>(image, cycle);
    case 65: return make<H3001Board>(image, cycle);
    case 77: return make<Lrog017>(image, cycle);
    case 97: return make<TamS1>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::irem
