#include "cartridge/boards/homebrew.hpp"

#include "cartridge/boards/discrete.hpp"
#include "cartridge/boards/mmc3/core.hpp"
#include "cartridge/flash.hpp"

namespace trevane::cartridge::homebrew {
namespace {

/// Mapper 28: Action 53, a multicart that stands in for the common discrete boards inside an outer bank.
class Action53 final : public Saved<Action53> {
public:
    Action53(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        if (b.chr_writable && b.chr.size() < 32 * KiB) b.replace_chr_with_ram(32 * KiB);
        update();
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_5000_page(address)) select = value & 0x81;
        if (address < 0x8000) return b.base_cpu_write(address, value);

        const unsigned index = bit(select, 7) << 1 | bit(select, 0);
        regs[index] = value;
        // A game made for AOROM picks its nametable page along with its bank.
        if (index < MODE && !bit(regs[MODE], 1)) regs[MODE] = with_bits(regs[MODE], 1, bit(value, 4));
        update();
    }

    void record(auto& r) { r(b, select, regs); }

private:
    static constexpr unsigned CHR = 0, INNER = 1, MODE = 2, OUTER = 3;

    void update() {
        const u8 mode = regs[MODE];
        const unsigned game_size = mode >> 4 & 3;
        if (!bit(mode, 3)) b.map_prg(0, 32, with_bits(regs[OUTER], (1 << game_size) - 1, regs[INNER]));
        else {
            const i64 outer = 2 * regs[OUTER];
            const i64 switched = with_bits(outer, (2 << game_size) - 1, regs[INNER]);
            if (bit(mode, 2)) b.map_prg_16_16(switched, outer + 1);
            else b.map_prg_16_16(outer, switched);
        }
        b.map_chr(0, 8, regs[CHR] & 3);
        b.set_mirroring(two_bit_mirroring(mode ^ 2));
    }

    u8 select = 0;
    std::array<u8, 4> regs = {0x00, 0x00, 0x02, 0xFF};
};

/// Mapper 29: RET-CUFROM, one latch for 16 KiB of PRG and 8 KiB of CHR RAM.
class SealieRet final : public discrete::Latched<SealieRet> {
public:
    SealieRet(const RomImage& image, Ticks cycle) : Latched(image, cycle, false) {
        b.replace_chr_with_ram(32 * KiB);
        b.map_prg_16_16(0, b.prg_banks(16) - 1);
        b.map_chr(0, 8, 0);
    }

    void latch(u8 value) {
        b.map_prg(0, 16, value >> 2 & 7);
        b.map_chr(0, 8, value & 3);
    }
};

/// Mapper 31: eight PRG windows of 4 KiB, as the NSF music format has them.
class Nsf31 final : public Saved<Nsf31> {
public:
    Nsf31(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        map(7, 0xFF);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address < 0x8000) return b.base_cpu_read(address);
        return b.prg[banks[address >> 12 & 7] + (address & 0xFFF)];
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_5000_page(address)) map(address & 7, value);
        else b.base_cpu_write(address, value);
    }

    void record(auto& r) {
        r(b, such_that([this](u64 offset) { return b.prg.wrap(offset) == offset; }, banks));
    }

private:
    void map(unsigned window, u8 bank) { banks[window] = b.prg.wrap(bank * 4 * KiB); }

    std::array<u64, 8> banks = {}; ///< As offsets into the PRG.
};

/// Mapper 218: a PRG ROM and nothing else. The 2 KiB of nametable RAM hold the patterns too, and one of four
/// address lines chooses the page.
class MagicFloor final : public Saved<MagicFloor> {
public:
    MagicFloor(const RomImage& image, Ticks cycle) : Saved(image, cycle), a10_line(wiring(image)) {
        b.four_screen = false;
        b.prg = image.prg.repeated_within(32 * KiB);
        b.map_prg(0, 32, 0);
    }

    std::optional<bool> ciram_a10(u16) override { return std::nullopt; }
    std::optional<u8> ppu_read(u16 address, Ticks) override { return ciram[index(address)]; }
    void ppu_write(u16 address, u8 value, Ticks) override { ciram.write(index(address), value); }

    void record(auto& r) { r(b, fixed(a10_line), ciram); }

private:
    /// The header's four-screen bit stands for the two unusual wirings.
    static u32 wiring(const RomImage& image) {
        if (image.header.size() > 6 && bit(image.header[6], 3)) return 12 + bit(image.header[6], 0);
        return image.info.mirroring == 'V' ? 10 : 11;
    }

    u64 index(u16 address) const { return bit(address, a10_line) << 10 | (address & 0x3FF); }

    u32 a10_line;
    Memory ciram{2 * KiB};
};

/// Mapper 111: GTROM, with flash for its PRG and saves, and two sets each of patterns and nametables in its CHR
/// RAM.
class Gtrom final : public Saved<Gtrom> {
public:
    Gtrom(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.prg = image.prg;
        b.replace_chr_with_ram(32 * KiB);
        latch(0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (flash.id_mode && address >= 0x8000) return flash.read(b.prg, flash_address(address));
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) flash.write(b.prg, flash_address(address), value);
        else if (selects_register(address)) latch(value);
    }

    /// The register's decoder has no R/W input, so a read loads it with whatever is on the bus.
    bool latches_reads() const override { return true; }
    void read_data(u16 address, u8 data, Ticks) override {
        if (selects_register(address)) latch(data);
    }

    std::optional<bool> ciram_a10(u16) override { return std::nullopt; }
    std::optional<u8> ppu_read(u16 address, Ticks) override { return b.chr[index(address)]; }
    void ppu_write(u16 address, u8 value, Ticks) override { b.chr.write(index(address), value); }

    std::optional<Bytes> battery_ram() const override { return b.prg.to_bytes(); }
    void restore(ByteSpan data) override { b.prg.copy_from(data); }

    void record(auto& r) {
        r(b, flash, register_, nametables);
        r.require(nametables == nametables_for(register_));
    }

private:
    static bool selects_register(u16 address) { return (address & 0xD000) == 0x5000; }
    static u64 nametables_for(u8 value) { return bit(value, 5) ? 0x6000 : 0x4000; }

    u64 flash_address(u16 address) const { return b.prg.wrap((register_ & 0x0F) << 15 | (address & 0x7FFF)); }
    u64 index(u16 address) const {
        return address < 0x2000 ? b.chr_index(address) : nametables + (address & 0x1FFF);
    }

    void latch(u8 value) {
        register_ = value;
        b.map_whole(value & 0x0F, bit(value, 4));
        nametables = nametables_for(value);
    }

    flash::Flash flash = flash::SST39SF040;
    u8 register_ = 0;
    u64 nametables = 0; ///< Their offset in the CHR RAM.
};

/// Mapper 284: the board of Drip, with a cycle timer and a palette for each single tile. Its two sample channels
/// are silent here, and always report an empty buffer.
class DripGame final : public Saved<DripGame> {
public:
    DripGame(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.map_prg_16_16(0, b.prg_banks(16) - 1);
        b.prg_ram_writable = false;
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x6000 || address < 0x4800) return b.base_cpu_read(address);
        return address < 0x5000 ? BOARD_ID : partly_driven(BUFFER_EMPTY, 0x3F);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        if (address >= 0xC000) return ext.write(address & 0x7FF, value & 3);
        switch (address & 0xF) {
        case 0x8: reload = with_low_byte(reload, value); break;
        case 0x9:
            counter = reload = with_high_byte(reload, value & 0x7F);
            counting = bit(value, 7);
            irq_ = false;
            break;
        case 0xA:
            control = value;
            b.set_mirroring(two_bit_mirroring(value));
            b.prg_ram_writable = bit(value, 3);
            break;
        case 0xB: return b.map_prg(0, 16, value & 0x0F);
        case 0xC:
        case 0xD:
        case 0xE:
        case 0xF: return b.map_chr(2 * (address & 3), 2, value & 0x0F);
        }
    }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override {
        if (!counting) return;
        if (counter > 0) --counter;
        else {
            counting = false;
            irq_ = true;
        }
    }

    /// An attribute fetch follows the fetch of its tile, whose address the board has only to remember.
    std::optional<bool> ciram_a10(u16 address) override {
        const std::optional<bool> page = b.base_ciram_a10(address);
        if ((address & 0x3C0) == 0x3C0) return extended_attributes() ? std::nullopt : page;
        if (page) last_tile = *page << 10 | (address & 0x3FF);
        return page;
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address >= 0x2000 && extended_attributes()) return u8(ext[last_tile] * 0x55);
        return b.base_ppu_read(address);
    }

    bool irq() const override { return irq_; }

    void record(auto& r) {
        r(b, control, below(0x8000, reload), below(0x8000, counter), counting, ext, below(2 * KiB, last_tile),
          irq_);
    }

private:
    static constexpr u8 BOARD_ID = 'd', BUFFER_EMPTY = 0x40;

    bool extended_attributes() const { return bit(control, 2); }

    u8 control = 0;
    u64 reload = 0;
    i64 counter = 0;
    bool counting = false;
    Memory ext{2 * KiB};
    u64 last_tile = 0;
    bool irq_ = false;
};

/// Mapper 413: the board of Super Russian Roulette, with a line counter and a serial ROM full of speech. The port
/// appears at $C000 too, where the console's sample channel can fetch from it.
class BatmapSrr final : public Saved<BatmapSrr> {
public:
    BatmapSrr(const RomImage& image, Ticks cycle) : Saved(image, cycle), speech(image.misc) {
        b.prg_ram_enabled = false;
        b.map_prg(2, 8, 3);
        b.map_prg(3, 8, 4);
        b.map_chr(0, 4, 0);
        b.map_chr(4, 4, 0x3D);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        switch (address >> 12) {
        case 0x4: return address < 0x4800 ? CpuRead() : next_speech_byte();
        case 0x5: return b.read_prg_bank(4, 1, address);
        case 0x6:
        case 0x7: return b.read_prg_bank(8, bank6000, address);
        case 0xC: return next_speech_byte();
        default: return b.base_cpu_read(address);
        }
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address >> 12) {
        case 0x8: latch = value; break;
        case 0x9: counter = 0; break;
        case 0xA: irq_enabled = irq_ = false; break;
        case 0xB: irq_enabled = true; break;
        case 0xC: pointer = pointer << 1 | bit(value, 7); break;
        case 0xE:
        case 0xF: return select_bank(value >> 6, value & 0x3F);
        }
    }

    bool watches_ppu_address() const override { return true; }
    void ppu_address(u16 address, Ticks time) override {
        if (!mmc3::a12_starts_line(a12, a12_ready, address, time, b.cpu_cycle_ticks)) return;
        counter = counter == 0 ? latch : counter - 1;
        if (counter == 0 && irq_enabled) irq_ = true;
    }

    bool irq() const override { return irq_; }

    void record(auto& r) {
        r(b, speech, pointer, below(64, bank6000), counter, latch, irq_enabled, a12, a12_ready, irq_);
    }

private:
    u8 next_speech_byte() {
        pointer &= speech.size() - 1;
        return speech[pointer++];
    }

    void select_bank(unsigned target, u8 bank) {
        if (target == 0) bank6000 = bank;
        else if (target == 3) b.map_chr(0, 4, bank);
        else b.map_prg(target - 1, 8, bank);
    }

    Memory speech;
    u64 pointer = 0;
    u64 bank6000 = 0;
    u8 counter = 0;
    u8 latch = 0;
    bool irq_enabled = false;
    u8 a12 = 0;
    Ticks a12_ready = 0;
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 28: return make<Action53>(image, cycle);
    case 29: return make<SealieRet>(image, cycle);
    case 31: return make<Nsf31>(image, cycle);
    case 111: return make<Gtrom>(image, cycle);
    case 218: return make<MagicFloor>(image, cycle);
    case 284: return make<DripGame>(image, cycle);
    case 413: return make<BatmapSrr>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::homebrew
