/*
 * Builds the boards that wrap an MMC3 or a relative of it, each as a class over `Mmc3Like`. The
 * base decodes writes from $8000 up into the registers `m` and, on a bank change, calls the
 * board's `update`, which hands each window's bank number to the board's `map_prg` and `map_chr`.
 * There a board mixes in its own outer registers, so whatever changes one of those has to call
 * `update` as well. These hooks are found through the static type of the board, not through
 * virtual calls.
 */
#include "cartridge/boards/mmc3.hpp"

#include "cartridge/boards/mmc3/core.hpp"

namespace trevane::cartridge::mmc3 {
namespace {

/// Mapper 4.1: the MMC6, with 1 KiB of RAM inside the chip whose halves are protected separately.
class Mmc6 final : public Mmc3Like<Mmc6> {
public:
    Mmc6(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) {
        b.prg_ram = Memory(KiB);
        update();
    }

    void update() {
        base_update();
        // A bank select write ends up here, so clearing its bit 5 wipes the rights at once. They
        // stay zero until the RAM is switched on and $A001 is written again.
        if (!ram_switched_on()) protect = 0;
    }

    void ram_protect(u8 value) {
        if (ram_switched_on()) protect = value;
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        // With neither half readable the chip gives no value; with just one readable, the other
        // half reads as 0. Address bit 9 picks the half, and the 1 KiB repeats up to $7FFF.
        if (address < 0x7000 || !((rights(0) | rights(1)) & READ)) return std::nullopt;
        return rights(bit(address, 9)) & READ ? b.prg_ram[address & 0x3FF] : 0;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) base_cpu_write(address, value);
        else if (address >= 0x7000 && rights(bit(address, 9)) == (READ | WRITE))
            b.prg_ram.write(address & 0x3FF, value);
    }

    void record(auto& r) { r(b, m, protect); }

private:
    static constexpr u8 WRITE = 1, READ = 2;

    bool ram_switched_on() const { return bit(m.bank_select, 5); }
    // Bits 4 and 5 belong to the lower half, 6 and 7 to the upper: $B0 gives the lower half 3,
    // read and write, and the upper half 2, read only.
    u8 rights(unsigned half) const { return protect >> (4 + 2 * half) & 3; }

    u8 protect = 0;
};

/// Mapper 4.3: the MC-ACC, which counts every eighth fall of A12 in place of filtering its rises.
class McAcc final : public Mmc3Like<McAcc> {
public:
    McAcc(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) { update(); }

    // Replacing this method also makes `watches_only_a12` false, since that compares the type of
    // the board's method with the base's.
    void ppu_address(u16 address, Ticks) override {
        const bool was_high = std::exchange(m.a12, bit(address, 12));
        if (!was_high || m.a12) return;
        prescaler = (prescaler + 1) & 7;
        if (prescaler == 0) clock_counter();
    }

    void record(auto& r) { r(b, m, below(8, prescaler)); }

private:
    u8 prescaler = 0;
};

/// Mapper 118: TxSROM, where CHR A17 drives the nametable page. The chip ignores PPU A13, so the nametables follow
/// the banks of the first pattern table.
class TxSrom final : public Mmc3Like<TxSrom> {
public:
    TxSrom(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) {
        // Keeps writes to $A000 from setting a mirroring, as the bank registers decide the
        // nametable page here.
        m.fixed_mirroring = true;
        update();
    }

    void update() {
        base_update();
        // Normally two 2 KiB banks cover the four nametables, giving registers 0, 0, 1, 1.
        // Inverted, four 1 KiB banks do, from registers 2 to 5.
        for (unsigned i = 0; i < 4; ++i) nametable_pages[i] = m.registers[m.chr_inverted() ? 2 + i : i / 2] >> 7;
    }

    std::optional<bool> ciram_a10(u16 address) override { return nametable_pages[address >> 10 & 3] != 0; }

    void record(auto& r) { r(b, m, below(2, nametable_pages)); }

private:
    std::array<u8, 4> nametable_pages = {};
};

/// CHR ROM and 8 KiB of CHR RAM side by side. The RAM follows the ROM in the board's one CHR memory.
struct TqFields {
    explicit TqFields(Banked& b) : rom_size(b.image.chr.size()) {
        b.chr = b.image.chr.followed_by(Memory(8 * KiB));
    }

    void map_rom(Banked& b, unsigned window, i64 bank) {
        ram_windows[window] = false;
        // Wrapping at the ROM's size rather than at that of the whole memory keeps a large bank
        // number from running into the RAM behind it.
        b.chr_offsets[window] = modulo(bank * KiB, rom_size);
    }

    /// Bit 6 of a bank number selects the RAM.
    void map_chr(Banked& b, unsigned first, unsigned count, i64 bank) {
        for (unsigned i = 0; i < count; ++i) {
            // Undoes the halving of 2 KiB bank numbers: register value $46 arrives as bank $23 and
            // becomes pages $46 and $47, which are RAM pages 6 and 7.
            const i64 page = bank * count + i;
            if (bit(page, 6)) {
                ram_windows[first + i] = true;
                b.chr_offsets[first + i] = rom_size + (page & 7) * KiB;
            } else map_rom(b, first + i, page & 0x3F);
        }
    }

    void ppu_write(Banked& b, u16 address, u8 value) const {
        // Writes to a window that shows ROM are dropped, since ROM and RAM share one memory here.
        if (address >= 0x2000) b.base_ppu_write(address, value);
        else if (ram_windows[address >> 10]) b.chr.write(b.chr_index(address), value);
    }

    void record(auto& r) { r(fixed(rom_size), ram_windows); }

    u64 rom_size;
    std::array<bool, 8> ram_windows = {};
};

/// Mapper 119: TQROM.
class TqRom final : public Mmc3Like<TqRom> {
public:
    // `update` calls `map_chr`, which needs `tq`, so it can run only in the constructor's body,
    // once the members exist.
    TqRom(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle), tq(b) { update(); }

    void map_chr(unsigned first, unsigned count, i64 bank) { tq.map_chr(b, first, count, bank); }
    void ppu_write(u16 address, u8 value, Ticks) override { tq.ppu_write(b, address, value); }

    void record(auto& r) { r(b, m, tq); }

private:
    TqFields tq;
};

/// Mapper 555: the second competition board, with several games, a timer to poll and 2 KiB more RAM at $5000.
class Event2 final : public Mmc3Like<Event2> {
public:
    Event2(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle), tq(b) {
        b.fit_prg_ram(16 * KiB);
        b.prg_ram_mask = 0x1FFF;
        update();
    }

    // The base class asks for the ROM's last bank in the last window; the mask turns that into the
    // last bank of the selected block.
    void map_prg(unsigned window, i64 bank) { b.map_prg(window, 8, prg_base | (bank & prg_mask)); }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        if (tq_mode) return tq.map_chr(b, first, count, bank);
        // Going through `map_rom` also clears the RAM flags of all the windows when the board
        // leaves `tq_mode`.
        for (unsigned i = 0; i < count; ++i) tq.map_rom(b, first + i, chr_base | ((bank * count + i) & 0x7F));
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        if (const auto index = ram_index(address)) return b.prg_ram[*index];
        // RAM at $5000 and $6000 has been dealt with above, so this covers $5800 to $5FFF. Bit 7
        // reports that the time is up; no interrupt is raised for it.
        if (address >= 0x5800) return timer >= TIME_UP ? 0x80 : 0;
        return std::nullopt;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) base_cpu_write(address, value);
        else if (const auto index = ram_index(address)) b.prg_ram.write(*index, value);
        else if ((address & 0xFC00) == 0x5800) write_control(value);
    }

    void ppu_write(u16 address, u8 value, Ticks) override { tq.ppu_write(b, address, value); }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override { timer += timing; }

    void record(auto& r) {
        r(b, m, tq, tq_mode, within(0, 32, prg_base), within(7, 31, prg_mask), within(0, 128, chr_base), timer,
          timing);
    }

private:
    static constexpr u64 TIME_UP = 0x28000000;

    /// The chip's own RAM protection is not connected.
    static std::optional<u64> ram_index(u16 address) {
        if (address >= 0x6000) return address & 0x1FFF;
        if ((address & 0xF800) == 0x5000) return 0x2000 + (address & 0x7FF);
        return std::nullopt;
    }

    void write_control(u8 value) {
        tq_mode = (value & 6) == 2;
        prg_base = bit(value, 2) ? 32 : 0;
        chr_base = bit(value, 2) ? 128 : 0;
        // Value $0D gives base 32 and mask 15, so banks 32 to 47, and starts the timer. Clearing
        // bit 3 both stops the timer and returns it to zero.
        prg_mask = (value & 3) << 3 | 7;
        timing = bit(value, 3);
        if (!timing) timer = 0;
        update();
    }

    TqFields tq;
    bool tq_mode = false;
    u64 prg_base = 0;
    u64 prg_mask = 7;
    u64 chr_base = 0;
    u64 timer = 0;
    bool timing = false;
};

/// Mappers 37 and 47: Nintendo's multicarts. The outer latch sits where PRG RAM would, behind the same protection.
class Mmc3Multicart final : public Mmc3Like<Mmc3Multicart> {
public:
    Mmc3Multicart(const RomImage& image, Ticks cycle)
        : Mmc3Like(image, cycle), three_games(image.info.mapper == 37) {
        update();
    }

    void map_prg(unsigned window, i64 bank) {
        if (!three_games) return b.map_prg(window, 8, outer << 4 | (bank & 15));
        // Two games of 64 KiB, then one of 128 KiB.
        const bool a17 = bit(outer, 2);
        // Outer values 0 to 2 show banks 0 to 7, and 3 shows 8 to 15. From 4 to 6 the chip's own
        // bit 3 passes through, so bank 13 becomes 16 + 8 + 5 = 29; 7 pins that bit to 1.
        const bool a16 = (outer & 3) == 3 || (a17 && bit(bank, 3));
        b.map_prg(window, 8, a17 << 4 | a16 << 3 | (bank & 7));
    }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        const bool a17 = bit(outer, three_games ? 2 : 0);
        for (unsigned i = 0; i < count; ++i) b.map_chr(first + i, 1, a17 << 7 | ((bank * count + i) & 0x7F));
    }

    void ram_protect(u8 value) {
        // A copy is kept because the outer latch obeys the same bits: it takes a write only with
        // bit 7 set and bit 6 clear.
        ram_control = value;
        base_ram_protect(value);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) base_cpu_write(address, value);
        else if (address >= 0x6000 && (ram_control & 0xC0) == WRITABLE) select(value & (three_games ? 7 : 1));
    }

    void m2_gap(Ticks) override {
        // Only the board with three games goes back to its first block; the other keeps its latch.
        if (three_games) select(0);
    }

    void record(auto& r) { r(b, m, below(three_games ? 8 : 2, outer), ram_control, fixed(three_games)); }

private:
    static constexpr u8 WRITABLE = 0x80;

    void select(u8 block) {
        outer = block;
        update();
    }

    u8 outer = 0;
    u8 ram_control = WRITABLE;
    bool three_games;
};

/// Mapper 115: Kasheng's board, which doubles PRG and CHR and can take the PRG out of the chip's hands.
class Kasheng final : public Mmc3Like<Kasheng> {
public:
    Kasheng(const RomImage& image, Ticks cycle) : Mmc3Like(image, cycle) {
        b.prg_ram_enabled = false;
        update();
    }

    void map_prg(unsigned window, i64 bank) {
        // The window number replaces the low bits of the bank. Mode $85 gives 10, 11, 10, 11, a 16
        // KiB bank seen twice; mode $A5 gives 8 to 11, one 32 KiB bank.
        if (bit(mode, 7)) bank = with_bits((mode & 0x0F) << 1, bit(mode, 5) ? 3 : 1, window);
        b.map_prg(window, 8, bit(mode, 6) << 5 | (bank & 0x1F));
    }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        for (unsigned i = 0; i < count; ++i) b.map_chr(first + i, 1, chr_outer << 8 | (bank * count + i));
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000) return b.base_cpu_read(address);
        if ((address & 0xE003) == 0x6002) return partly_driven(0, 0xF8); // Three solder pads.
        return std::nullopt;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) return base_cpu_write(address, value);
        if (address < 0x6000) return;
        if ((address & 3) == 0) mode = value;
        else if ((address & 3) == 1) chr_outer = value & 1;
        update();
    }

    void record(auto& r) { r(b, m, mode, below(2, chr_outer)); }

private:
    u8 mode = 0;
    u8 chr_outer = 0;
};

/// Mappers 268 and 224: the AA6023 multicart chip, with up to 32 MiB of PRG and a mode for games without a mapper.
class Aa6023 final : public Mmc3Like<Aa6023> {
public:
    Aa6023(const RomImage& image, Ticks cycle)
        : Mmc3Like(image, cycle), outer_base(bit(image.info.submapper, 0) ? 0x5000 : 0x6000),
          wide(image.info.submapper < 8) {
        m.nec_irq = true;
        update();
    }

    void map_prg(unsigned window, i64 inner) {
        i64 bank = prg_bank(inner);
        // Bits 4 and up still come from the outer registers. With 6 in the low bits of `outer[3]`,
        // the windows show 6, 7, 6, 7, or 4 to 7 when bit 1 of `outer[1]` is set.
        if (nrom_mode()) bank = (bank & 0xFF0) | with_bits(outer[3] & 0x0E, bit(outer[1], 1) ? 3 : 1, window);
        b.map_prg(window, 8, bank);
    }

    void map_chr(unsigned first, unsigned count, i64 bank) {
        for (unsigned i = 0; i < count; ++i) {
            i64 page = bank * count + i;
            // The shift brings bit 3 of `outer[0]` to bit 7 of the page, so that register and not
            // the chip picks the 128 KiB half.
            if (bit(outer[0], 7)) page = with_bits(page, 0x80, outer[0] << 4);
            if (nrom_mode()) page = (page & 0x80) | (outer[2] & 0x0F) << 3 | (first + i);
            b.map_chr(first + i, 1, page);
        }
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        const unsigned index = address & 7;
        // The lock spares register 2, and it does not hold while the mode without a mapper is on.
        const bool locked = bit(outer[3], 7) && !nrom_mode() && index != 2;
        if ((address & 0xF000) == outer_base && index < outer.size() && !locked) {
            // Once bit 7 of this register is set, only its low four bits can change, so bit 7
            // itself stays set.
            if (index == 2 && bit(outer[2], 7)) value = with_bits(outer[2], 0x0F, value);
            outer[index] = value;
            update();
        }
        // The write goes on to the base even when an outer register has taken it.
        base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, m, fixed(outer_base), fixed(wide), outer); }

private:
    bool nrom_mode() const { return bit(outer[3], 4); }

    i64 prg_bank(i64 inner) const {
        // Each set bit is one the chip may drive; the rest come from the base. Two switches are
        // inverted, so with all registers zero the mask is $3F, or 512 KiB. `outer[0]` = $40 with
        // `outer[1]` = $80 narrows it to $0F, or 128 KiB.
        const u64 mask =
            0x0F | !bit(outer[0], 6) << 4 | !bit(outer[1], 7) << 5 | bit(outer[1], 6) << 6 | bit(outer[1], 5) << 7;
        i64 base = (outer[0] & 7) << 4 | bit(outer[1], 4) << 7;
        if (wide) base |= (outer[1] >> 2 & 3) << 8 | (outer[0] >> 4 & 3) << 10;
        return with_bits(base, mask, inner);
    }

    u16 outer_base;
    bool wide;
    std::array<u8, 6> outer = {};
};

Built mindkids_224(RomImage image, Ticks cycle) {
    // Works on its own copy of the image; submapper 1 puts the outer registers at $5000 and keeps
    // the wide PRG lines.
    image.info.submapper = 1;
    return make<Aa6023>(image, cycle);
}

Built mmc3_for(const RomImage& image, Ticks cycle) {
    switch (image.info.submapper) {
    case 1: return make<Mmc6>(image, cycle);
    case 3: return make<McAcc>(image, cycle);
    // Submappers 2 and 4 need no class of their own: the constructor of `Mmc3` reads them and sets
    // the fixed mirroring or the older counter.
    default: return make<Mmc3Board>(image, cycle);
    }
}

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 4: return mmc3_for(image, cycle);
    case 37:
    case 47: return make<Mmc3Multicart>(image, cycle);
    case 115: return make<Kasheng>(image, cycle);
    case 118: return make<TxSrom>(image, cycle);
    case 119: return make<TqRom>(image, cycle);
    case 224: return mindkids_224(image, cycle);
    case 268: return make<Aa6023>(image, cycle);
    case 555: return make<Event2>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::mmc3
