/*
 * Maps the PRG and CHR banks of MMC3 and VRC4 boards that add CHR RAM, extra PRG RAM or rewired
 * bank lines. A CPU write changes a register, and the bank numbers that follow from it pass
 * through the board's own mapping methods, which leave offsets in the shared state `b`. Where ROM
 * and RAM can mix, ChrOverlay keeps a flag for each 1 KiB window beside that offset, and PPU
 * accesses consult the flag to choose the memory. Fetches use the stored offsets, so a changed
 * register shows only after the next remap. The build function picks the class and its parameters
 * from the mapper number.
 */
#include "cartridge/boards/waixing.hpp"

#include <algorithm>

#include "cartridge/boards/konami/vrc24.hpp"
#include "cartridge/boards/mmc3/core.hpp"

namespace trevane::cartridge::waixing {
namespace {

using mmc3::Mmc3Like;

/// A CHR RAM that any of the eight windows may show in place of the ROM.
class ChrOverlay {
public:
    explicit ChrOverlay(u64 size) : chr_ram(size) {}
    // Volatile and battery-backed CHR RAM form one memory here, of at least 8 KiB even when the
    // image declares less.
    explicit ChrOverlay(const BoardInfo& info) : ChrOverlay(std::max(info.chr_ram + info.chr_nvram, 8 * KiB)) {}

    // `page` counts 1 KiB units within the chosen memory and wraps at that memory's size. Flag and
    // offset must change together, because the same offset table serves ROM and RAM; a stale flag
    // would apply a ROM offset to the RAM.
    void map(Banked& b, unsigned window, bool ram, u64 page) {
        chr_ram_window[window] = ram;
        b.chr_offsets[window] = (ram ? chr_ram : b.chr).wrap(page * KiB);
    }

    // The range test has to come first: it keeps `address >> 10` within 0 to 7 for the array.
    bool shows_ram(u16 address) const { return address < 0x2000 && chr_ram_window[address >> 10]; }

    std::optional<u8> read(const Banked& b, u16 address) const {
        return shows_ram(address) ? chr_ram[b.chr_index(address)] : b.base_ppu_read(address);
    }

    // A write to a pattern window that shows ROM is dropped; from 0x2000 up the base handles it.
    void write(Banked& b, u16 address, u8 value) {
        if (shows_ram(address)) chr_ram.write(b.chr_index(address), value);
        else if (address >= 0x2000) b.base_ppu_write(address, value);
    }

    void record(auto& r) { r(chr_ram, chr_ram_window); }

private:
    Memory chr_ram;
    std::array<bool, 8> chr_ram_window = {};
};

/// Mapper 176: an MMC3 with four more bank registers, and outer registers at $5000 that can make it an NROM, UNROM
/// or CNROM. Mapper 523 is its submapper 2 with the CHR lines moved up by one and the mirroring wired.
class Fk23c final : public Mmc3Like<Fk23c> {
public:
    Fk23c(const RomImage& image, Ticks cycle, bool jncota)
        : Mmc3Like(image, cycle), jncota(jncota), submapper(image.info.submapper),
          wide_mmc3(submapper == 1 || submapper == 3), has_rom(!image.chr.empty()), overlay(image.info) {
        if (jncota) b.set_mirroring(Mirroring::Horizontal);
        b.fit_prg_ram(8 * KiB);
        b.prg_ram_enabled = false;
        update();
    }

    // Both halves are recomputed from the registers alone, so this can run after any change. PRG
    // and CHR go together because some registers feed both: `chr_base` also supplies high PRG
    // lines on submappers 2 and 4.
    void update() {
        update_prg();
        update_chr();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        if (const std::optional<u64> offset = wram_offset(address)) return b.prg_ram[*offset];
        return std::nullopt;
    }

    // RAM gets the first claim on an address, so RAM mapped at 0x5000 keeps writes from the outer
    // registers. Those need address bit 4 set: 0x5011 is register 1, while 0x5001 is none.
    // Submapper 3 decodes three address bits and so reaches registers 5 and 6; the others repeat
    // registers 0 to 3.
    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) return mmc3_write(address, value);
        if (const std::optional<u64> offset = wram_offset(address)) {
            if (ram_configured() || b.prg_ram_writable) b.prg_ram.write(*offset, value);
        } else if ((address & 0xF010) == 0x5010) outer_write(address & (submapper == 3 ? 7 : 3), value);
        else if (submapper == 5 && (address & 0xF800) == 0x4800) {
            prg_high = value & 0x3F;
            update();
        }
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override { return overlay.read(b, address); }
    void ppu_write(u16 address, u8 value, Ticks) override { overlay.write(b, address, value); }

    void record(auto& r) {
        r(b, m, fixed(jncota), fixed(submapper), fixed(wide_mmc3), mode, prg_base, chr_base, extended, prg_high,
          chr_high, discrete_latch, ram_config, fixed(has_rom), overlay, registers);
    }

private:
    bool small_chr() const { return bit(mode, 4); }
    bool chr_from_ram() const { return bit(mode, 5); } ///< In the 8 KiB mode, it shuts the latch out instead.
    bool chr_8k() const { return bit(mode, 6); }

    /// Submapper 2 can turn $A001 into a register for 32 KiB of RAM.
    bool ram_configured() const { return submapper == 2 && bit(ram_config, 5); }

    // Returns the offset into PRG RAM, or nothing where no RAM answers. With RAM configured, two
    // bits choose the 8 KiB bank at 0x6000. The 0x5000 page uses its own address as the offset, so
    // 0x5000 is the byte that bank 2 shows at 0x7000, since 2 << 13 | 0x1000 is 0x5000.
    std::optional<u64> wram_offset(u16 address) const {
        if (!ram_configured()) {
            if (address >= 0x6000 && b.prg_ram_enabled) return address & 0x1FFF;
        } else if (address >= 0x6000) return (ram_config & 3) << 13 | (address & 0x1FFF);
        else if (in_5000_page(address) && !bit(ram_config, 6)) return address; // Hides the outer registers.
        return std::nullopt;
    }

    void mmc3_write(u16 address, u8 value) {
        // The latch takes the value of a write anywhere from 0x8000 up, whichever MMC3 register
        // the address also selects.
        discrete_latch = value;
        switch (address & 0xE003) {
        case 0x8000: m.bank_select = value; break;
        case 0x8001:
            // Four index bits can name 12 to 15, past the twelve registers; such writes store
            // nothing.
            if (const unsigned index = m.bank_select & (extended ? 15 : 7); index < registers.size())
                registers[index] = value;
            break;
        case 0xA000:
            b.set_mirroring(jncota ? Mirroring::Horizontal : two_bit_mirroring(value & (ram_configured() ? 3 : 1)));
            break;
        case 0xA001:
            // The old value counts as well as the new, so the write that clears bit 5 still lands
            // in `ram_config`. With 0x20 stored, writing 0x00 turns the mode off, and only the
            // write after it reaches the ordinary protection register.
            if (submapper == 2 && bit(value | ram_config, 5)) ram_config = value;
            else ram_protect(value);
            break;
        case 0xC000:
        case 0xC001:
        case 0xE000:
        case 0xE001: return base_cpu_write(address, value);
        default: return;
        }
        update();
    }

    void outer_write(unsigned index, u8 value) {
        switch (index) {
        case 0: mode = value; break;
        case 1: prg_base = value & 0x7F; break;
        case 2:
            chr_base = value;
            // A new outer CHR bank starts from its first inner bank, not from the one the latch
            // last chose.
            discrete_latch = 0;
            break;
        case 3: extended = bit(value, 1) && (submapper == 1 || submapper == 2); break;
        case 5: prg_high = value & 0x0F; break;
        case 6: chr_high = value & 0x0F; break;
        }
        update();
    }

    /// The lines above `prg_base`, in banks of 16 KiB. Each revision finds them somewhere else.
    int prg_high_bits() const {
        switch (submapper) {
        case 2: return (bit(mode, 3) | bit(mode, 7) << 1 | chr_base >> 6 << 2 | bit(chr_base, 5) << 4) << 7;
        case 3: return prg_high << 7;
        case 4: return chr_base & 0x80;
        case 5: return prg_high << 5;
        default: return 0;
        }
    }

    void update_prg() {
        constexpr int NROM_128 = 3, NROM_256 = 4;
        const int prg_mode = mode & 7;
        // Submapper 5 has its high lines start at bit 5, so `prg_base` is cut to five bits to keep
        // the two from overlapping.
        const int outer = prg_high_bits() | (prg_base & (submapper == 5 ? 0x1F : 0x7F));

        // Here the PRG registers supply all eight low lines, so `prg_base` is left out. Doubling
        // turns 16 KiB units into 8 KiB ones.
        if (extended || (prg_mode < NROM_128 && wide_mmc3)) map_mmc3_prg(prg_high_bits() * 2, 0xFF);
        else if (prg_mode < NROM_128) map_mmc3_prg(outer * 2, 0x3F >> prg_mode);
        else if (prg_mode == NROM_128) b.map_prg_16_16(outer, outer);
        else if (prg_mode == NROM_256) b.map_prg(0, 32, outer >> 1);
        else b.map_prg_16_16(with_bits(outer, 7, discrete_latch), outer | 7);
    }

    void map_mmc3_prg(int base, u8 inner_mask) {
        std::array<u8, 4> banks = {registers[6], registers[7], 0xFE, 0xFF};
        // The extra registers replace the fixed banks before the swap, so that the swap moves
        // register 8 rather than 0xFE.
        if (extended) std::copy_n(&registers[8], 2, &banks[2]);
        if (m.prg_swapped()) std::swap(banks[0], banks[2]);
        for (unsigned window = 0; window < 4; ++window) map_prg(window, with_bits(base, inner_mask, banks[window]));
    }

    void update_chr() {
        const int outer = chr_high << 8 | chr_base;
        if (chr_8k()) {
            // Only submapper 1 lets the latch choose CHR, among two or four banks of 8 KiB. With
            // `outer` 4, mask 3 and latch 3, bank 7 is shown, which is pages 56 to 63.
            const u8 latch_mask = submapper != 1 || chr_from_ram() ? 0 : small_chr() ? 1 : 3;
            const int bank8 = with_bits(outer, latch_mask, discrete_latch);
            for (unsigned window = 0; window < 8; ++window) map_chr_1k(window, bank8 * 8 + window);
            return;
        }

        const auto& r = registers;
        // Normally registers 0 and 1 each name a 2 KiB pair, whose low bit is forced to 0 and then
        // 1. Extended mode gives the odd halves registers 10 and 11, so that all eight windows
        // switch singly.
        const std::array<int, 8> banks =
            extended ? std::array<int, 8>{r[0], r[10], r[1], r[11], r[2], r[3], r[4], r[5]}
                     : std::array<int, 8>{r[0] & ~1, r[0] | 1, r[1] & ~1, r[1] | 1, r[2], r[3], r[4], r[5]};
        const u8 inner_mask = small_chr() && !extended ? 0x7F : 0xFF;
        for (unsigned i = 0; i < 8; ++i)
            map_chr_1k(i ^ (m.chr_inverted() ? 4 : 0), with_bits(outer * 8, inner_mask, banks[i]));
    }

    // With the lines moved up by one, a bank number counts 2 KiB. An even window's number fills
    // its pair, and the odd window's number is ignored: bank 5 in window 4 shows pages 10 and 11
    // in windows 4 and 5.
    void map_chr_1k(unsigned window, u64 bank) {
        if (!jncota) return fk_map_chr_1k(window, bank);
        if (window % 2 != 0) return;
        fk_map_chr_1k(window, 2 * bank);
        fk_map_chr_1k(window + 1, 2 * bank + 1);
    }

    void fk_map_chr_1k(unsigned window, u64 page) {
        const bool ram =
            submapper <= 1 ? chr_from_ram() && !chr_8k() : ram_configured() && bit(ram_config, 2) && page < 8;
        // Without CHR ROM, RAM fills the window whatever the registers say.
        overlay.map(b, window, ram || !has_rom, page);
    }

    bool jncota;
    u8 submapper;
    // Computed from `submapper` in the constructor, so it must stay declared after it.
    bool wide_mmc3; ///< All eight bits of a PRG register count.
    u8 mode = 0;
    u8 prg_base = 0;
    u8 chr_base = 0;
    bool extended = false;
    u8 prg_high = 0;
    u8 chr_high = 0;
    u8 discrete_latch = 0;
    u8 ram_config = 0;
    bool has_rom;
    ChrOverlay overlay;
    // Registers 0 to 7 are the MMC3's own. 8 and 9 stand in for the fixed PRG banks and start with
    // the same numbers, 0xFE and 0xFF; 10 and 11 are the extra CHR banks.
    std::array<u8, 12> registers = {0, 2, 4, 5, 6, 7, 0, 1, 0xFE, 0xFF, 0xFF, 0xFF};
};

/// Mappers 74, 191, 192, 194 and 195: an MMC3 for which a few CHR bank numbers lead to RAM.
class MixedChr final : public Mmc3Like<MixedChr> {
public:
    /// The first 1 KiB bank that is RAM, and how many are.
    using Range = std::pair<u64, u64>;

    MixedChr(const RomImage& image, Ticks cycle, Range ram_banks)
        : Mmc3Like(image, cycle), kind(image.info.mapper), window(ram_banks),
          dushen_outer(kind == 191 && (image.info.submapper == 1 || image.chr.size() >= 256 * KiB)),
          overlay(image.info) {
        if (kind == 195 && image.info.prg_ram == 4 * KiB) low_ram = Memory(4 * KiB);
        update();
    }

    void map_prg(unsigned slot, i64 bank) {
        // Only the upper two slots are redirected; a fixed bank swapped down to slot 0 keeps its
        // number. `outer` 0 gives banks 24 and 25, and 3 gives 30 and 31.
        if (dushen_outer && slot >= 2 && bank >= b.prg_banks(8) - 2) bank = 24 + outer * 2 + (slot & 1);
        b.map_prg(slot, 8, bank);
    }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        // `bank` counts units of `count` KiB: bank 5 with a count of 2 becomes pages 10 and 11.
        for (unsigned i = 0; i < count; ++i) map_1k(first + i, bank * count + i);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (low_ram && in_5000_page(address)) return (*low_ram)[address & 0xFFF];
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (low_ram && in_5000_page(address)) return low_ram->write(address & 0xFFF, value);
        if (dushen_outer && (address & 0xF0FF) == 0x90AA) outer = value & 3; // and the MMC3 sees a bank select
        base_cpu_write(address, value);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override { return overlay.read(b, address); }

    void ppu_write(u16 address, u8 value, Ticks) override {
        overlay.write(b, address, value);
        // Only a write that met ROM can move the RAM. The number tested is the one the game asked
        // for, kept in `window_banks`, and the update then sorts all eight windows again under the
        // new range.
        if (kind != 195 || address >= 0x2000 || overlay.shows_ram(address)) return;
        if (const u64 bank = window_banks[address >> 10]; bit(bank, 7)) {
            window = fs303_window(bank);
            update();
        }
    }

    void record(auto& r) {
        r(b, m, fixed(kind), window, outer, fixed(dushen_outer), overlay, window_banks, fixed_shape(low_ram));
    }

private:
    /// On mapper 195 a write to CHR ROM moves the RAM, to where the number of the written bank says.
    static std::optional<Range> fs303_window(u64 bank) {
        // The mask ignores bits 0, 2 and 5, so 0x80, 0x85 and 0xA0 choose the same range. A number
        // that matches no case leaves no range, and then every window shows ROM.
        switch (bank & 0xDA) {
        case 0x80: return Range{40, 4};
        case 0x82: return Range{0, 4};
        case 0x88: return Range{76, 4};
        case 0x8A: return Range{100, 4};
        case 0xC0: return Range{70, 2};
        case 0xC2: return Range{124, 2};
        case 0xC8: return Range{10, 2};
        default: return std::nullopt;
        }
    }

    void map_1k(unsigned slot, u64 bank) {
        window_banks[slot] = bank;
        if (kind == 191) {
            // While `outer` is below 3 no window shows RAM, and bit 7 is forced on to reach the
            // second 128 KiB of ROM. Otherwise bit 7 of the number picks RAM, of which two pages
            // are used.
            if (dushen_outer && outer < 3) overlay.map(b, slot, false, bank | 0x80);
            else overlay.map(b, slot, bit(bank, 7), bit(bank, 7) ? bank & 1 : bank);
        } else if (window && bank - window->first < window->second)
            overlay.map(b, slot, true, kind == 195 ? bank & 7 : bank - window->first);
        else overlay.map(b, slot, false, bank);
    }

    u16 kind;
    std::optional<Range> window;
    u8 outer = 0;
    bool dushen_outer; ///< A register at $90AA moves the fixed PRG banks.
    ChrOverlay overlay;
    std::array<u64, 8> window_banks = {};
    std::optional<Memory> low_ram;
};

/// Mapper 249: an MMC3 whose bank lines cross in a pattern chosen at $5000.
class T9552 final : public Mmc3Like<T9552> {
public:
    T9552(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) { update(); }

    // PRG has four patterns and so uses two bits of `pattern`; CHR uses all three. Bit 0 of a PRG
    // bank and bits 0 and 1 of a CHR page pass straight through.
    void map_prg(unsigned window, i64 bank) { b.map_prg(window, 8, unscramble(bank, 1, PRG_LINES[pattern & 3])); }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        for (unsigned i = 0; i < count; ++i)
            b.map_chr(first + i, 1, unscramble(bank * count + i, 2, CHR_LINES[pattern]));
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (!in_5000_page(address)) return base_cpu_write(address, value);
        pattern = value & 7;
        // The bank registers keep their unscrambled numbers, so a new pattern has to be applied to
        // every window at once.
        update();
    }

    void record(auto& r) { r(b, m, below(8, pattern)); }

private:
    static constexpr u8 PRG_LINES[4][4] = {{1, 2, 3, 4}, {2, 1, 4, 3}, {4, 3, 1, 2}, {3, 4, 2, 1}};
    static constexpr u8 CHR_LINES[8][6] = {
        {2, 3, 4, 5, 6, 7}, {5, 6, 7, 4, 3, 2}, {3, 7, 6, 2, 4, 5}, {4, 5, 7, 6, 2, 3},
        {3, 4, 2, 5, 7, 6}, {2, 3, 7, 4, 5, 6}, {6, 7, 2, 3, 4, 5}, {5, 4, 3, 2, 6, 7},
    };

    /// `sources` names the bit of `bank` that drives each line from `line` up.
    static i64 unscramble(i64 bank, unsigned line, ByteSpan sources) {
        i64 result = bank;
        for (const u8 source : sources) {
            result = with_bits(result, 1u << line, bit(bank, source) << line);
            ++line;
        }
        return result;
    }

    u8 pattern = 0;
};

/// Mapper 199: an MMC3 with its CHR lines unconnected, and RAM from $5000 to $7FFF that it cannot protect.
class Fs309 final : public Mmc3Like<Fs309> {
public:
    Fs309(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) {
        b.fit_prg_ram(32 * KiB);
        if (b.chr_writable) b.replace_chr_with_ram(std::max(b.chr.size(), 8 * KiB));
        update();
    }

    void map_chr(unsigned first, unsigned count, i64) {
        // The bank number is ignored: each window shows its own 1 KiB, giving one fixed 8 KiB
        // bank.
        for (unsigned window = first; window < first + count; ++window) b.chr_offsets[window] = window * KiB;
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        return in_ram(address) ? b.prg_ram[address - 0x5000] : b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        // The 12 KiB are contiguous from offset 0, so 0x6000 is offset 0x1000.
        if (in_ram(address)) b.prg_ram.write(address - 0x5000, value);
        else base_cpu_write(address, value);
    }

private:
    static bool in_ram(u16 address) { return address >= 0x5000 && address < 0x8000; }
};

/// Mapper 198: an MMC3 over 640 KiB of PRG, with 4 KiB more of RAM at $5000.
class Xiangfeng198 final : public Mmc3Like<Xiangfeng198> {
public:
    Xiangfeng198(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) { update(); }

    /// Dumps are often padded; the fixed banks are the last two of the real 80 all the same.
    void map_prg(unsigned window, i64 bank) {
        constexpr i64 BANKS = 80;
        const i64 dumped = b.prg_banks(8);
        // With 128 dumped banks, bank 127 becomes 127 + 80 - 128 = 79, the real last one. Lower
        // numbers wrap at 80, so 85 leads to 5.
        b.map_prg(window, 8, modulo(bank < dumped - 2 ? bank : bank + BANKS - dumped, BANKS));
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        return in_5000_page(address) ? low_ram[address & 0xFFF] : b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_5000_page(address)) low_ram.write(address & 0xFFF, value);
        else base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, m, low_ram); }

private:
    Memory low_ram{4 * KiB};
};

/// Mappers 252 and 253: a VRC4e, and a GAL that leads some CHR bank numbers to 2 KiB of RAM.
class WaixingVrc4 final : public konami::Vrc24Like<WaixingVrc4> {
public:
    WaixingVrc4(const RomImage& image, Ticks cycle)
        : Vrc24Like(konami::vrc4e(image), cycle), ram_match(image.info.mapper == 252 ? 6 : 4) {
        update_prg();
    }

    void map_chr(unsigned window, unsigned, i64 bank) {
        banks[window] = bank;
        // All eight windows are matched again, not just the switched one, because the GAL's mask
        // and match may have changed since the last switch.
        for (unsigned i = 0; i < 8; ++i) {
            const bool ram = (banks[i] & ram_mask) == ram_match;
            overlay.map(b, i, ram, ram ? banks[i] & 1 : banks[i]);
        }
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override { return overlay.read(b, address); }

    void ppu_write(u16 address, u8 value, Ticks) override {
        overlay.write(b, address, value);
        // The GAL sees the number of the written bank whether the window shows RAM or ROM.
        if (address < 0x2000) waixing_gal(banks[address >> 10]);
    }

    void record(auto& r) { r(b, v, ram_mask, ram_match, overlay, banks); }

private:
    /// Writing into one of three banks tells the GAL which numbers to match, from the next bank switch on.
    void waixing_gal(u64 written_bank) {
        switch (written_bank) {
        // Mask 0xFC lets four numbers match, 0x4C to 0x4F. They share two pages, as only bit 0
        // selects within the RAM.
        case 0x88: return match(0xFC, 0x4C);
        case 0xC2: return match(0xFE, 0x7C);
        case 0xC8: return match(0xFE, 0x04);
        }
    }

    void match(u64 mask, u64 pattern) {
        ram_mask = mask;
        ram_match = pattern;
    }

    u64 ram_mask = 0xFE;
    u64 ram_match;
    ChrOverlay overlay{2 * KiB};
    std::array<u64, 8> banks = {};
};

} // namespace

// Returns null for a mapper number that is not among these boards.
Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 74: return make<MixedChr>(image, cycle, MixedChr::Range{8, 2});
    case 176: return make<Fk23c>(image, cycle, false);
    case 191:
    case 195: return make<MixedChr>(image, cycle, MixedChr::Range{40, 4});
    case 192: return make<MixedChr>(image, cycle, MixedChr::Range{8, 4});
    case 194: return make<MixedChr>(image, cycle, MixedChr::Range{0, 2});
    case 198: return make<Xiangfeng198>(image, cycle);
    case 199: return make<Fs309>(image, cycle);
    case 249: return make<T9552>(image, cycle);
    case 252:
    case 253: return make<WaixingVrc4>(image, cycle);
    case 523: return make<Fk23c>(konami::rewired(image, 523, 2), cycle, true);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::waixing
