#include "cartridge/boards/vrc5.hpp"

namespace trevane::cartridge::vrc5 {
namespace {

/// Mapper 547. A second RAM shadows the nametables, and its byte for each tile says where the pattern comes from:
/// from one half of the CHR RAM or from a bank of the kanji ROM. A calculator turns JIS codes into both bytes.
class QTa final : public Saved<QTa> {
public:
    QTa(const RomImage& image, Ticks cycle) : Saved(image, cycle), kanji(image.chr) {
        b.prg_ram = Memory(16 * KiB);
        b.prg_ram_mask = 0xFFF;
        b.map_last_prg(8);
        b.set_mirroring(Mirroring::Vertical);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return b.prg_ram[ram_offset(address)];
        if (address >> 8 == 0xDC) return nametable_code();
        if (address >> 8 == 0xDD) return qtram_code();
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_ram_window(address)) return b.prg_ram.write(ram_offset(address), value);
        switch (const unsigned page = address >> 8) {
        case 0xD0:
        case 0xD1: ram_banks[page - 0xD0] = value; break;
        // The first 16 banks are the adapter's own ROM; the game's follows it.
        case 0xD2:
        case 0xD3:
        case 0xD4: return b.map_prg(page - 0xD2, 8, bit(value, 6) ? 16 + (value & 0x3F) : value & 0x0F);
        case 0xD5: sprite_bank = value & 1; break;
        case 0xD6: latch = with_low_byte(latch, value); break;
        case 0xD7: latch = with_high_byte(latch, value); break;
        case 0xD8:
            irq_ = false;
            irq_enable = irq_after;
            break;
        case 0xD9:
            irq_ = false;
            irq_after = bit(value, 0);
            irq_enable = bit(value, 1);
            if (irq_enable) counter = latch;
            break;
        case 0xDA: to_qtram = bit(value, 0); return b.set_mirroring(horizontal_if(bit(value, 1)));
        case 0xDB: attribute = value & 7; break;
        case 0xDC: jis_column = value & 0x7F; break;
        case 0xDD: jis_row = value & 0x7F; break;
        }
    }

    bool counts_m2() const override { return true; }
    void m2(Ticks) override {
        if (!irq_enable || ++counter <= 0xFFFF) return;
        counter = latch;
        irq_ = true;
    }
    bool irq() const override { return irq_; }

    /// The chip follows the fetches: patterns that come after an attribute byte are a background tile's.
    std::optional<bool> ciram_a10(u16 address) override {
        if (b.four_screen) return std::nullopt;
        background = (address & 0x3C0) == 0x3C0;
        if (!background) qt_byte = qtram[qtram_offset(address)];
        return to_qtram ? std::nullopt : b.base_ciram_a10(address);
    }

    std::optional<u8> ppu_read(u16 address, Ticks) override {
        if (address >= 0x2000) return qtram[qtram_offset(address)];
        if (!background) return chr_ram[chr_ram_offset(address)];
        if (bit(qt_byte, 6)) return kanji_pattern(address);
        return chr_ram[bit(qt_byte, 0) << 12 | (address & 0xFFF)];
    }

    void ppu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x2000) return qtram.write(qtram_offset(address), value);
        background = false;
        chr_ram.write(chr_ram_offset(address), value);
    }

    void record(auto& r) {
        r(b, kanji, chr_ram, qtram, ram_banks, below(2, sprite_bank), below(0x10000, latch),
          below(0x10000, counter), irq_enable, irq_after, to_qtram, attribute, jis_column, jis_row, qt_byte,
          background, irq_);
    }

private:
    u64 ram_offset(u16 address) const {
        const u8 bank = ram_banks[bit(address, 12)];
        return bit(bank, 3) << 13 | bit(bank, 0) << 12 | (address & 0xFFF);
    }

    u64 chr_ram_offset(u16 address) const { return address | sprite_bank << 12; }

    u64 qtram_offset(u16 address) const {
        return b.base_ciram_a10(address).value_or(false) << 10 | (address & 0x3FF);
    }

    /// The ROM holds one bit plane, in rows 16 pixels wide; the other plane is all one colour.
    std::optional<u8> kanji_pattern(u16 address) const {
        if (kanji.empty()) return std::nullopt;
        if (bit(address, 3)) return bit(qt_byte, 7) ? 0xFF : 0x00;
        return kanji[(qt_byte & 0x3F) << 11 | (address >> 1 & 0x7F0) | (address & 7) << 1 | bit(address, 4)];
    }

    /// The character's number, with the 96 by 96 JIS plane cut into pages of 256.
    unsigned kanji_tile() const {
        const unsigned column = jis_column + 0x5F, row = (jis_row << 5) + 0xBE0;
        return (row & 0xE00) * 3 + ((column & 0x60) << 4 | (row & 0x1E0) | (column & 0x1F));
    }

    /// A character is four tiles, of which the low bits of `attribute` choose one.
    u8 nametable_code() const { return 4 * kanji_tile() + (attribute & 3); }

    u8 qtram_code() const {
        static constexpr std::array<u8, 36> ROM_PAGES = {
            0, 0, 2, 2, 1, 1, 4, 5, 6, 7, 8,  9,  10, 11, 12, 13, 14, 15,
            0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 13, 13,
        };
        const unsigned tile = kanji_tile() % (ROM_PAGES.size() * 256);
        return bit(attribute, 2) << 7 | 0x40 | ROM_PAGES[tile >> 8] << 2 | (tile >> 6 & 3);
    }

    Memory kanji;
    Memory chr_ram{8 * KiB};
    Memory qtram{2 * KiB};
    std::array<u8, 2> ram_banks = {};
    u64 sprite_bank = 0;
    u32 latch = 0;
    u32 counter = 0;
    bool irq_enable = false;
    bool irq_after = false;
    bool to_qtram = false;
    u8 attribute = 0;
    u8 jis_column = 0;
    u8 jis_row = 0;
    u8 qt_byte = 0;
    bool background = false;
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    return mapper == 547 ? make<QTa>(image, cycle) : nullptr;
}

} // namespace trevane::cartridge::vrc5
