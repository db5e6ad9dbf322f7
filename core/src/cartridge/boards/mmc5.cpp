#include "cartridge/boards/mmc5.hpp"

#include "cartridge/boards/mmc5_sound.hpp"

namespace trevane::cartridge::mmc5 {
namespace {

constexpr bool is_attribute(u16 address) { return (address & 0x3C0) == 0x3C0; }

/// An attribute byte that gives all four of its quadrants one palette.
constexpr u8 all_quadrants(unsigned palette) { return (palette & 3) * 0x55; }

/// Mapper 5. Nothing tells the chip where the beam is, so it works that out from the picture unit's reads: a line
/// ends with the same nametable address three times in a row, and counting reads from there gives the column, and
/// whether a pattern is meant for a sprite. With that it can answer a fetch with other bytes than were asked for.
class Mmc5 final : public Saved<Mmc5> {
public:
    Mmc5(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg_ram_enabled = false;
        update_prg();
        update_chr();
    }

    bool counts_m2() const override { return true; }
    bool expansion_audio() const override { return true; }

    CpuRead cpu_read(u16 address, Ticks) override;
    void cpu_write(u16 address, u8 value, Ticks) override;
    void m2(Ticks) override;
    std::optional<bool> ciram_a10(u16 address) override;
    std::optional<u8> ppu_read(u16 address, Ticks) override;
    void ppu_write(u16 address, u8 value, Ticks) override;
    bool irq() const override { return irq_; }
    double expansion() override { return sound.output(); }

    void record(auto& r) {
        const auto in_chr = [this](u64 offset) { return b.chr.wrap(offset) == offset; };
        const auto in_memory = [this](const PrgWindow& w) { return memory(w).wrap(w.offset) == w.offset; };
        r(b, exram, below(4, prg_mode), prg_registers, below(4, protect), below(4, exram_mode),
          below(4, nametables), fill_tile, fill_attribute, below(4, chr_mode), below(4, chr_high),
          below(1024, chr_registers), last_chr_set_b, sprites_8x16, substitutions, split_control, split_scroll,
          split_bank, irq_target, irq_enabled, irq_pending, in_frame, scanline, multiplicand, multiplier, last_read,
          matches, fetch, read_since_m2, idle, ext_tile, split_tile, in_split, such_that(in_memory, prg_windows),
          such_that(in_chr, chr_a), such_that(in_chr, chr_b), sound, irq_);
    }

private:
    /// What `exram_mode` makes of the chip's 1 KiB of RAM.
    static constexpr u8 AS_NAMETABLE = 0, AS_ATTRIBUTES = 1, AS_RAM = 2, AS_ROM = 3;

    /// The source in `nametables` after the console's two pages. The last one is the fill tile.
    static constexpr u8 FROM_EXRAM = 2;

    /// The fields of `split_control`.
    static constexpr u8 SPLIT_ON = 0x80, SPLIT_RIGHT = 0x40, SPLIT_COLUMN = 0x1F;

    static constexpr std::array<u8, 2> UNPROTECTED = {2, 1};

    /// A line's reads come in groups of four: 32 tiles, 8 sprites, then the first two tiles of the next line.
    static constexpr i64 FIRST_SPRITE = 32, NEXT_LINE = 40;

    struct PrgWindow {
        bool rom = false;
        u64 offset = 0;

        void record(auto& r) { r(rom, offset); }
    };

    const Memory& memory(const PrgWindow& window) const { return window.rom ? b.prg : b.prg_ram; }
    const std::optional<PrgWindow>& prg_window(u16 address) const { return prg_windows[address / (8 * KiB) - 3]; }
    u8 source(u16 address) const { return nametables[address >> 10 & 3]; }
    bool exram_serves_ppu() const { return exram_mode == AS_NAMETABLE || exram_mode == AS_ATTRIBUTES; }
    bool substituting() const { return in_frame && substitutions; }
    bool splitting() const { return in_split && substituting(); }
    bool colouring_tiles() const { return exram_mode == AS_ATTRIBUTES && substituting(); }
    bool fetching_sprites() const { return fetch >= 4 * FIRST_SPRITE && fetch < 4 * NEXT_LINE; }

    [[gnu::noinline]] CpuRead read_register(u16 address);
    void register_(u16 address, u8 value);
    void snoop(u16 address, u8 value);
    void update_irq() { irq_ = (irq_pending && irq_enabled) || sound.irq(); }

    std::optional<PrgWindow> ram_offset(unsigned bank) const;
    void update_prg();
    u16 chr_register(u8 value) const;
    void update_chr();

    void read(u16 address);
    void scanline_detected();
    void tile(u16 address);
    void leave_frame();
    u8 nametable_byte(u16 address) const;
    u64 pattern_index(u16 address) const;

    std::array<u8, KiB> exram = {};
    u8 prg_mode = 3;
    std::array<u8, 5> prg_registers = {0, 0, 0, 0, 0xFF};
    std::array<u8, 2> protect = {1, 2};
    u8 exram_mode = AS_ROM;
    std::array<u8, 4> nametables = {};
    u8 fill_tile = 0;
    u8 fill_attribute = 0;
    u8 chr_mode = 3;
    u16 chr_high = 0;
    std::array<u16, 12> chr_registers = {}; ///< As 1 KiB banks: eight of set A, four of set B.
    bool last_chr_set_b = false;

    // Overheard on the way to the picture unit's registers.
    bool sprites_8x16 = false;
    bool substitutions = false; ///< Rendering is on.

    u8 split_control = 0;
    u8 split_scroll = 0;
    u8 split_bank = 0;
    u8 irq_target = 0;
    bool irq_enabled = false;
    bool irq_pending = false;
    bool in_frame = false;
    i64 scanline = 0;
    u8 multiplicand = 0xFF;
    u8 multiplier = 0xFF;

    // Following the beam.
    i64 last_read = -1;
    u32 matches = 0; ///< How often `last_read` has been repeated.
    i64 fetch = 0;   ///< Reads since the line began.
    bool read_since_m2 = false;
    u32 idle = 0; ///< Processor cycles without a read.
    u8 ext_tile = 0;
    u64 split_tile = 0; ///< Reads through $2007 during a line can push this beyond the ExRAM.
    bool in_split = false;

    std::array<std::optional<PrgWindow>, 5> prg_windows; ///< From $6000.
    std::array<u64, 8> chr_a = {};
    std::array<u64, 8> chr_b = {};
    mmc5_sound::Mmc5Sound sound;
    bool irq_ = false;
};

// The processor's side.

CpuRead Mmc5::cpu_read(u16 address, Ticks) {
    if (address < 0x6000) return read_register(address);

    // A fetch of the NMI vector means vertical blank.
    if ((address & 0xFFFE) == 0xFFFA) [[unlikely]] {
        leave_frame();
        irq_pending = false;
        update_irq();
    }

    const std::optional<PrgWindow>& window = prg_window(address);
    if (!window) return std::nullopt;
    const u8 data = memory(*window)[window->offset + (address & 0x1FFF)];
    if (sound.captures_reads() && (address & 0xC000) == 0x8000) [[unlikely]] {
        sound.dac(data);
        update_irq();
    }
    return data;
}

CpuRead Mmc5::read_register(u16 address) {
    if (address >= 0x5C00) return exram_serves_ppu() ? CpuRead() : exram[address & 0x3FF];

    u8 status;
    switch (address) {
    case 0x5010:
    case 0x5015: status = sound.read(address); break;
    case 0x5204: status = std::exchange(irq_pending, false) << 7 | in_frame << 6; break;
    case 0x5205: return multiplicand * multiplier & 0xFF;
    case 0x5206: return multiplicand * multiplier >> 8;
    default: return std::nullopt;
    }
    update_irq();
    return status;
}

void Mmc5::cpu_write(u16 address, u8 value, Ticks) {
    if (address < 0x5000) snoop(address, value);
    else if (address <= 0x5015) {
        sound.write(address, value);
        update_irq();
    } else if (address < 0x5C00) register_(address, value);
    else if (address < 0x6000) {
        // While the ExRAM belongs to the picture unit, the processor's data reaches it only during a frame.
        if (exram_mode != AS_ROM) exram[address & 0x3FF] = exram_mode == AS_RAM || in_frame ? value : 0;
    } else if (const auto& window = prg_window(address); window && !window->rom && protect == UNPROTECTED)
        b.prg_ram.write(window->offset + (address & 0x1FFF), value);
}

void Mmc5::register_(u16 address, u8 value) {
    if (address >= 0x5113 && address <= 0x5117) {
        prg_registers[address - 0x5113] = value;
        return update_prg();
    }
    if (address >= 0x5120 && address <= 0x512B) {
        chr_registers[address - 0x5120] = chr_register(value);
        last_chr_set_b = address >= 0x5128;
        return update_chr();
    }
    switch (address) {
    case 0x5100: prg_mode = value & 3; return update_prg();
    case 0x5101: chr_mode = value & 3; return update_chr();
    case 0x5102:
    case 0x5103: protect[address & 1] = value & 3; break;
    case 0x5104: exram_mode = value & 3; break;
    case 0x5105:
        for (unsigned i = 0; i < 4; ++i) nametables[i] = value >> 2 * i & 3;
        break;
    case 0x5106: fill_tile = value; break;
    case 0x5107: fill_attribute = all_quadrants(value); break;
    case 0x5130: chr_high = value & 3; break;
    case 0x5200: split_control = value; break;
    case 0x5201: split_scroll = value; break;
    case 0x5202: split_bank = value; break;
    case 0x5203: irq_target = value; break;
    case 0x5204: irq_enabled = bit(value, 7); return update_irq();
    case 0x5205: multiplicand = value; break;
    case 0x5206: multiplier = value; break;
    }
}

void Mmc5::snoop(u16 address, u8 value) {
    switch (address) {
    case 0x2000: sprites_8x16 = bit(value, 5); break;
    case 0x2001:
        substitutions = (value & 0x18) != 0;
        if (!substitutions) leave_frame();
        break;
    case 0x4014: return leave_frame();
    }
}

// Banking.

/// Bit 2 of a bank selects one of two RAM chips. Only boards with 16 or 64 KiB have the second.
std::optional<Mmc5::PrgWindow> Mmc5::ram_offset(unsigned bank) const {
    const u64 size = b.prg_ram.size();
    const u64 chip_size = size == 16 * KiB || size == 64 * KiB ? size / 2 : size;
    const u64 chip_start = bit(bank, 2) * chip_size;
    if (chip_start >= size) return std::nullopt;
    return PrgWindow{.rom = false, .offset = chip_start + modulo((bank & 3) * 8 * KiB, chip_size)};
}

void Mmc5::update_prg() {
    // How many 8 KiB windows share a bank, for each mode and window. The last of them lends its register.
    constexpr u8 SPANS[4][4] = {{4, 4, 4, 4}, {2, 2, 2, 2}, {2, 2, 1, 1}, {1, 1, 1, 1}};

    prg_windows[0] = ram_offset(prg_registers[0]);
    for (unsigned window = 0; window < 4; ++window) {
        const unsigned inner = SPANS[prg_mode][window] - 1;
        const unsigned last = window | inner;
        const u8 value = prg_registers[1 + last];
        const unsigned bank = with_bits(value & 0x7F, inner, window);
        if (bit(value, 7) || last == 3)
            prg_windows[1 + window] = PrgWindow{.rom = true, .offset = b.prg.wrap(bank * 8 * KiB)};
        else prg_windows[1 + window] = ram_offset(bank);
    }
}

/// A register is scaled when it is written, by the mode and the upper bits of that moment.
u16 Mmc5::chr_register(u8 value) const { return ((chr_high << 8 | value) << (3 - chr_mode) | (value & 1)) & 0x3FF; }

void Mmc5::update_chr() {
    const unsigned inner = 7 >> chr_mode;
    for (unsigned window = 0; window < 8; ++window) {
        const auto offset = [&](unsigned index) {
            return b.chr.wrap(with_bits(chr_registers[index], inner, window) * KiB);
        };
        const unsigned last = window | inner;
        chr_a[window] = offset(last);
        chr_b[window] = offset(8 + (last & 3));
    }
}

// Following the beam.

void Mmc5::m2(Ticks) {
    sound.m2();
    if (std::exchange(read_since_m2, false)) idle = 0;
    else if (++idle == 3) leave_frame();
}

inline void Mmc5::read(u16 address) {
    read_since_m2 = true;
    ++fetch;
    const bool nametable = (address & 0xF000) == 0x2000;
    if (nametable && address == last_read) {
        if (++matches == 2) fetch = 0;
    } else {
        if (matches != 0 && std::exchange(matches, 0) >= 2) [[unlikely]]
            scanline_detected();
        last_read = address;
    }
    if (nametable && fetch % 4 == 0) tile(address);
}

void Mmc5::scanline_detected() {
    if (!in_frame) {
        in_frame = true;
        scanline = 0;
    } else if (++scanline == irq_target && irq_target != 0) {
        irq_pending = true;
        update_irq();
    }
}

/// The first of a tile's four reads decides how all of them are answered.
void Mmc5::tile(u16 address) {
    if (exram_mode == AS_ATTRIBUTES) ext_tile = exram[address & 0x3FF];

    in_split = false;
    if (!(split_control & SPLIT_ON) || !exram_serves_ppu() || fetching_sprites()) return;

    const i64 group = fetch / 4;
    const bool next_line = group >= NEXT_LINE;
    const i64 column = next_line ? group - NEXT_LINE : group + 2;
    const bool on_the_right = column >= (split_control & SPLIT_COLUMN);
    in_split = on_the_right == bool(split_control & SPLIT_RIGHT);
    if (in_split) split_tile = modulo(scanline + split_scroll + next_line, 240) / 8 * 32 + column;
}

void Mmc5::leave_frame() {
    in_frame = false;
    last_read = -1;
    matches = 0;
}

// The picture unit's side.

std::optional<bool> Mmc5::ciram_a10(u16 address) {
    read(address);
    if (source(address) >= FROM_EXRAM || splitting() || (colouring_tiles() && is_attribute(address)))
        return std::nullopt;
    return bit(source(address), 0);
}

std::optional<u8> Mmc5::ppu_read(u16 address, Ticks) {
    if (address >= 0x2000) return nametable_byte(address); // `ciram_a10` has already counted this read.
    read(address);
    return b.chr[pattern_index(address)];
}

void Mmc5::ppu_write(u16 address, u8 value, Ticks) {
    if (address < 0x2000) {
        if (b.chr_writable) b.chr.write(chr_a[address >> 10] + (address & 0x3FF), value);
    } else if (source(address) == FROM_EXRAM && exram_serves_ppu()) exram[address & 0x3FF] = value;
}

u8 Mmc5::nametable_byte(u16 address) const {
    const bool attribute = is_attribute(address);
    if (splitting()) {
        if (!attribute) return exram[split_tile & 0x3FF];
        const u8 palettes = exram[0x3C0 | (split_tile >> 4 & 0x38) | (split_tile >> 2 & 7)];
        return all_quadrants(palettes >> ((split_tile >> 4 & 4) | (split_tile & 2)));
    }
    if (colouring_tiles() && attribute) return all_quadrants(ext_tile >> 6);
    if (source(address) == FROM_EXRAM) return exram_serves_ppu() ? exram[address & 0x3FF] : 0;
    return attribute ? fill_attribute : fill_tile;
}

/// Set B serves the background while sprites are 8 by 16, so that those can have all of set A to themselves.
u64 Mmc5::pattern_index(u16 address) const {
    if (splitting() && !fetching_sprites()) return split_bank << 12 | (address & 0xFFF);
    if (colouring_tiles() && !fetching_sprites())
        return chr_high << 18 | (ext_tile & 0x3F) << 12 | (address & 0xFFF);
    const bool set_b = sprites_8x16 && (substituting() ? !fetching_sprites() : last_chr_set_b);
    return (set_b ? chr_b : chr_a)[address / KiB] + address % KiB;
}

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    return mapper == 5 ? make<Mmc5>(image, cycle) : nullptr;
}

} // namespace trevane::cartridge::mmc5
