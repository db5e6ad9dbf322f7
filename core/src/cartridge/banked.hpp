#pragma once

#include "cartridge/ines.hpp"

namespace trevane::cartridge {

/// Which of the console's two nametable pages an address reaches.
enum class Mirroring {
    Horizontal, ///< Address bit 11 chooses.
    Vertical,   ///< Address bit 10 chooses.
    SingleLower,
    SingleUpper,
};

constexpr Mirroring horizontal_if(bool set) { return set ? Mirroring::Horizontal : Mirroring::Vertical; }
constexpr Mirroring vertical_if(bool set) { return horizontal_if(!set); }
constexpr Mirroring single_screen(bool upper) { return upper ? Mirroring::SingleUpper : Mirroring::SingleLower; }

/// The usual two-bit register: vertical, horizontal, lower page, upper page. Higher bits are ignored.
constexpr Mirroring two_bit_mirroring(unsigned value) {
    return bit(value, 1) ? single_screen(bit(value, 0)) : horizontal_if(bit(value, 0));
}

constexpr bool in_5000_page(u16 address) { return (address & 0xF000) == 0x5000; }
constexpr bool in_ram_window(u16 address) { return (address & 0xE000) == 0x6000; }

/// $4100 and its mirrors below the PRG RAM.
constexpr bool is_4100(u16 address) { return (address & 0xE100) == 0x4100; }

/// A cartridge's memories and the windows through which the console sees them: four of 8 KiB over PRG from $8000,
/// one over PRG RAM at $6000, and eight of 1 KiB over CHR. A board moves the windows when a register is written,
/// so that an access costs one addition.
struct Banked {
    Banked(const RomImage& image, Ticks cpu_cycle_ticks);

    /// Shows `bank`, counted in units of `size_kib`, from `window` on. Negative banks count back from the end.
    void map_prg(unsigned window, unsigned size_kib, i64 bank);
    void map_prg_16_16(i64 low_bank, i64 high_bank);

    /// Shows the last `count` banks of that size at the top of the address space, where the vectors are.
    void map_last_prg(unsigned size_kib, unsigned count = 1);

    /// A game without a mapper: 16 KiB in both halves, or 32 KiB with the processor's A14 as the lowest bank line.
    void map_nrom(i64 bank_16k, bool whole_32k);

    /// Shows `bank`, counted in units of `count` KiB, in `count` windows from `first` on.
    void map_chr(unsigned first, unsigned count, i64 bank);

    /// Switches all of the PRG and all of the CHR at once.
    void map_whole(i64 prg_32k, i64 chr_8k);

    void set_mirroring(Mirroring arrangement) { mirroring = arrangement; }

    /// For a board that always carries this much CHR RAM, whatever the image holds. The windows stay as they are.
    void replace_chr_with_ram(u64 size) {
        chr = Memory(size);
        chr_writable = true;
    }

    /// For a board that carries at least this much PRG RAM, whatever the header says. The RAM starts out zeroed.
    void fit_prg_ram(u64 size);

    /// The same, for 8 KiB or more of RAM that fills its window and answers from power-on.
    void fit_open_prg_ram();

    /// A chip's RAM enable, which opens nothing where no RAM is fitted.
    void enable_prg_ram(bool enabled) { prg_ram_enabled = enabled && !prg_ram.empty(); }

    /// How many whole banks of that size the PRG holds.
    i64 prg_banks(unsigned size_kib) const { return prg.size() / (size_kib * KiB); }

    /// Where in each memory an address lands.
    u64 prg_index(u16 address) const { return prg_offsets[address >> 13 & 3] + (address & 0x1FFF); }
    u64 prg_ram_index(u16 address) const { return prg_ram_offset + (address & prg_ram_mask); }
    u64 chr_index(u16 address) const { return chr_offsets[address >> 10 & 7] + (address & 0x3FF); }

    u8 read_prg(u16 address) const { return prg[prg_index(address)]; }

    /// A read through a window that the board keeps itself, such as ROM at $6000.
    u8 read_prg_bank(unsigned size_kib, i64 bank, u16 address) const {
        return prg[prg.wrap(bank * i64(size_kib * KiB)) + address % (size_kib * KiB)];
    }

    /// What a latch receives when the ROM drives the data bus against the processor: zeros win.
    u8 bus_conflict(u16 address, u8 value) const { return value & read_prg(address); }

    std::optional<u8> base_cpu_read(u16 address) const {
        if (address >= 0x8000) return read_prg(address);
        if (address >= 0x6000 && prg_ram_enabled) return prg_ram[prg_ram_index(address)];
        return std::nullopt;
    }

    void base_cpu_write(u16 address, u8 value) {
        if (in_ram_window(address)) write_prg_ram(address, value);
    }

    std::optional<u8> base_ppu_read(u16 address) const {
        if (address < 0x2000) return chr[chr_index(address)];
        if (four_screen) return vram[address & 0xFFF];
        return std::nullopt;
    }

    void base_ppu_write(u16 address, u8 value);

    std::optional<bool> base_ciram_a10(u16 address) const {
        if (four_screen) return std::nullopt;
        switch (mirroring) {
        case Mirroring::Horizontal: return bit(address, 11);
        case Mirroring::Vertical: return bit(address, 10);
        default: return mirroring == Mirroring::SingleUpper;
        }
    }

    std::optional<Bytes> base_battery_ram() const { return battery_backed(prg_ram); }

    /// The bytes of `memory`, if the cartridge has a battery to keep them.
    std::optional<Bytes> battery_backed(const Memory& memory) const;

    template <class R>
    void record(R& r);

    Ticks cpu_cycle_ticks;
    Memory prg;
    bool chr_writable;
    Memory chr;
    Memory prg_ram;
    bool prg_ram_enabled;
    bool prg_ram_writable = true;
    u64 prg_ram_offset = 0;
    u64 prg_ram_mask;
    bool battery;
    std::array<u64, 4> prg_offsets = {};
    std::array<u64, 8> chr_offsets = {};
    bool four_screen;
    Memory vram; ///< The cartridge's own nametables.
    Mirroring mirroring;

    // Not saved.
    RomImage image;
    bool swaps_memories = false; ///< Set where a host board exchanges `prg` and `chr` for ones of other lengths.

private:
    void write_prg_ram(u16 address, u8 value);
};

} // namespace trevane::cartridge
