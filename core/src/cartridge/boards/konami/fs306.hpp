/*
 * Builds a board on the shared VRC4 base by hiding its PRG and CHR hooks and deciding for each 1
 * KiB of CHR whether ROM or RAM answers. Bank writes arrive through `map_chr`, and writes from the
 * picture unit may move the range of banks that RAM replaces. Both end in `remap`, which derives
 * the window flags and offsets that `ppu_read` and `ppu_write` depend on, so a change to either
 * source must be followed by it.
 */
#pragma once

#include "cartridge/boards/konami/vrc24.hpp"

namespace trevane::cartridge::konami {

/// Mapper 544: a VRC4 on A10 and A11 with a third PRG register, a page for each nametable, and 2 KiB of CHR RAM
/// that stands in for a few banks of the ROM. A game says which by writing to the ROM through certain other banks.
class Fs306 final : public Vrc24Like<Fs306> {
public:
    Fs306(const RomImage& image, Ticks cycle) : Vrc24Like(vrc4e(image), cycle), rom(image.chr) {
        v.lines0 = {10};
        v.lines1 = {11};
        if (b.mirroring == Mirroring::Vertical) ciram = {0, 1, 0, 1};
        b.fit_open_prg_ram();
        update_prg();
        remap();
    }

    // Called by the base after each PRG register write. The swap flag plays no part, as $C000 has
    // a register of its own.
    void update_prg() {
        b.map_prg(0, 8, v.prg_registers[0]);
        b.map_prg(1, 8, v.prg_registers[1]);
        b.map_prg(2, 8, prg_c000);
        b.map_last_prg(8);
    }

    void map_chr(unsigned window, unsigned, i64 bank) {
        chr_banks[window] = bank;
        remap();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        // Nothing at $9000 reaches the base, so its mirroring and swap control stay out of use
        // here.
        if ((address & 0xF000) != 0x9000) vrc24_cpu_write(address, value);
        else if ((address & 0xFC04) == 0x9C04) ciram[address & 3] = value & 1;
        else if ((address & 0xFC04) == 0x9C00) {
            prg_c000 = value & 0x1F;
            update_prg();
        }
    }

    std::optional<bool> ciram_a10(u16 address) override { return ciram[address >> 10 & 3] != 0; }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address >= 0x2000) return b.base_ppu_read(address);
        const Memory& memory = chr_ram_window[address >> 10] ? chr_ram : rom;
        if (memory.empty()) return std::nullopt;
        return memory[b.chr_index(address)];
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000) return b.base_ppu_write(address, value);
        if (chr_ram_window[address >> 10]) return chr_ram.write(b.chr_index(address), value);
        const i64 bank = chr_banks[address >> 10];
        if (!bit(bank, 7)) return;
        // The bank's number is the message and the value written is ignored. Bank $88 gives the
        // key $88, which puts RAM at banks 76 to 79; a bank with bit 4 set, or an unlisted key,
        // leaves ROM everywhere.
        ram_range = bit(bank, 4) ? std::nullopt : fs306_window(bank & 0xCA);
        remap();
    }

    void record(auto& r) {
        r(b, v, below(32, prg_c000), rom, chr_ram, chr_ram_window, below(512, chr_banks), ram_range,
          below(2, ciram));
    }

private:
    using BankRange = std::pair<u16, u16>; ///< The first bank, and how many.

    static std::optional<BankRange> fs306_window(u8 key) {
        static constexpr std::pair<u8, BankRange> FS306_WINDOWS[] = {
            {0x80, {40, 4}}, {0x82, {0, 4}},   {0x88, {76, 4}}, {0x8A, {100, 4}},
            {0xC0, {70, 2}}, {0xC2, {124, 2}}, {0xC8, {4, 2}},
        };
        for (const auto& [listed, range] : FS306_WINDOWS)
            if (listed == key) return range;
        return std::nullopt;
    }

    void remap() {
        // Without a range the count is zero, so no bank can match.
        const auto [first, count] = ram_range.value_or(BankRange{});
        for (unsigned i = 0; i < 8; ++i) {
            // Only the low eight bits are compared, so banks 40 and 296 both match a range that
            // starts at 40. The ROM offset below uses the whole number.
            const i64 place = (chr_banks[i] & 0xFF) - first;
            chr_ram_window[i] = place >= 0 && place < count;
            b.chr_offsets[i] = chr_ram_window[i] ? chr_ram.wrap(place * KiB) : rom.wrap(chr_banks[i] * KiB);
        }
    }

    i64 prg_c000 = 0;
    Memory rom;
    Memory chr_ram{2 * KiB};
    std::array<bool, 8> chr_ram_window = {};
    std::array<i64, 8> chr_banks = {};
    std::optional<BankRange> ram_range = fs306_window(0x80);
    std::array<u8, 4> ciram = {0, 0, 1, 1};
};

} // namespace trevane::cartridge::konami
