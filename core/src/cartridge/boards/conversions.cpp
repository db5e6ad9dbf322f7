/*
 * Turns a mapper number into a board object that decides whether ROM, RAM or a register answers a
 * processor address. Register writes take effect at once, by remapping windows in b or by changing
 * a bank number that the next read consults. Boards derived from Conversion keep the bank for
 * $6000 in bank6000; those with RAM or a readable port test for it first, then fall back to
 * Conversion. Where there is a timer, m2 advances it and sets a flag that irq reports and a
 * register write clears.
 */
#include "cartridge/boards/conversions.hpp"

namespace trevane::cartridge::conversions {
namespace {

/// Mapper 347: two switchable ROM banks of 4 KiB, with 8 KiB of RAM in three pieces around them.
class Ks7030 final : public Saved<Ks7030> {
public:
    Ks7030(const RomImage& image, Ticks cycle) : Saved(image, cycle), fixed_(b.prg.size() - 32 * KiB) {
        b.prg_ram = Memory(8 * KiB);
        b.map_chr(0, 8, 0);
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address < 0x6000) return std::nullopt;
        const auto [in_ram, offset] = place(address);
        return in_ram ? b.prg_ram[offset] : b.prg[b.prg.wrap(offset)];
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x6000) return;
        // Both registers take their data from the address and ignore the value: a write to $800B
        // selects 3 for $7000, which is ROM bank 0x13, and horizontal mirroring through bit 3.
        if ((address & 0xF000) == 0x8000) {
            bank7000 = address & 7;
            b.set_mirroring(horizontal_if(bit(address, 3)));
        } else if ((address & 0xF000) == 0x9000) bank_c000 = address & 0x0F;
        else if (const auto [in_ram, offset] = place(address); in_ram) b.prg_ram.write(offset, value);
    }

    void record(auto& r) { r(b, bank7000, bank_c000, fixed(fixed_)); }

private:
    struct Place {
        bool in_ram;
        i64 offset;
    };

    // Reads and writes share this decoder, so they see one layout. The RAM pieces join without gap
    // or overlap: $6000 begins at 0x0000, $B800 at 0x0C00 and $CC00 at 0x1400. The tests must keep
    // their order, because one such as address < 0xCC00 relies on the earlier ones for its lower
    // limit.
    Place place(u16 address) const {
        const auto ram = [&](u16 origin) { return Place{true, address - origin}; };
        const auto rom = [&](u64 bank) { return Place{false, i64(bank << 12 | (address & 0xFFF))}; };
        if (address < 0x6C00) return ram(0x6000);
        if (address < 0x7000) return rom(bank_c000); // The last KiB of the bank that begins at $C000.
        if (address < 0x8000) return rom(0x10 + bank7000);
        if (address < 0xB800 || address >= 0xD800) return {false, fixed_ + (address & 0x7FFF)};
        if (address < 0xC000) return ram(0xAC00);
        if (address < 0xCC00) return rom(bank_c000);
        return ram(0xB800);
    }

    u64 bank7000 = 0;
    u64 bank_c000 = 0;
    i64 fixed_; ///< Where the last 32 KiB of ROM begin.
};

/// Mapper 368: a bank at $C000 and an interrupt after 4096 cycles, both set from the disk system's register page.
class Yung08 final : public Conversion<Yung08> {
public:
    Yung08(const RomImage& image, Ticks cycle) : Conversion(image, cycle) {
        bank6000 = 2;
        map_windows({1, 0, 4, 8});
    }

    CpuRead cpu_read(u16 address, Ticks time) override {
        // The mask drops address bits 9 to 11, so $4322 answers like $4122. Latch bits 0, 2, 4 and
        // 5 show through and the rest are constant: a latch of 0x01 reads as 0x8B.
        if ((address & 0xF1FF) == 0x4122) return (latch & 0x35) | 0x8A;
        return Conversion::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        static constexpr std::array<u8, 8> BANKS = {4, 3, 5, 3, 6, 3, 7, 3};
        switch (address & 0xF1FF) {
        case 0x4022: return b.map_prg(2, 8, BANKS[value & 7]);
        case 0x4122:
            latch = value;
            counting = bit(value, 0);
            // A write with bit 0 set leaves the count and a raised interrupt as they are. It takes
            // one with bit 0 clear to reset both.
            if (counting) return;
            counter = 0;
            irq_ = false;
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void m2(Ticks) override {
        if (!counting) return;
        // The count wraps from 4095 to 0, so the interrupt comes on the 4096th cycle and counting
        // goes on towards the next.
        counter = (counter + 1) % PERIOD;
        if (counter == 0) irq_ = true;
    }

    // This hides the record in Conversion, so bank6000 has to be named again.
    void record(auto& r) { r(b, bank6000, latch, below(PERIOD, counter), counting, irq_); }

private:
    static constexpr u16 PERIOD = 4096;

    u8 latch = 0;
    u16 counter = 0;
    bool counting = false;
    bool irq_ = false;
};

/// Mapper 415: a data latch for the bank at $6000 and the mirroring.
class Board0353 final : public Conversion<Board0353> {
public:
    Board0353(const RomImage& image, Ticks cycle) : Conversion(image, cycle) { b.map_last_prg(32); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        bank6000 = value & 0x0F;
        b.set_mirroring(horizontal_if(bit(value, 4)));
    }
};

/// Mappers 418 and 557: an index and a data port in the manner of the Namco 108, with a CHR register as mirroring.
class Lh42 final : public Saved<Lh42> {
public:
    Lh42(const RomImage& image, Ticks cycle, u16 mapper) : Saved(image, cycle), mirror_bit(mapper == 557 ? 5 : 0) {
        b.map_last_prg(16);
        b.map_chr(0, 8, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xE001) {
        case 0x8000: select = value & 7; break;
        case 0x8001:
            // Indexes 0 to 4 change nothing. For 6 and 7, select & 1 gives window 0 at $8000 or
            // window 1 at $A000.
            if (select == 5) b.set_mirroring(horizontal_if(bit(value, mirror_bit)));
            if (select >= 6) b.map_prg(select & 1, 8, value & 0x0F);
            break;
        default: b.base_cpu_write(address, value);
        }
    }

    void record(auto& r) { r(b, fixed(mirror_bit), below(8, select)); }

private:
    u8 mirror_bit;
    u8 select = 0;
};

/// Mapper 535: RAM at $B800-$D7FF, and a timer that fires once for each start.
class Lh53 final : public Conversion<Lh53> {
public:
    Lh53(const RomImage& image, Ticks cycle) : Conversion(image, cycle) {
        b.prg_ram = Memory(8 * KiB);
        b.map_last_prg(32);
    }

    CpuRead cpu_read(u16 address, Ticks time) override {
        if (in_ram(address)) return b.prg_ram[address - RAM_START];
        return Conversion::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (in_ram(address)) b.prg_ram.write(address - RAM_START, value);
        else if (address >= 0xF000) bank6000 = value;
        else if (address >= 0xE000) {
            // Any write here restarts the delay and drops the interrupt; bit 1 decides whether the
            // count then runs.
            counter = 0;
            counting = bit(value, 1);
            irq_ = false;
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    void m2(Ticks) override {
        // The counter runs on past DELAY, so the test for equality fires once, on the 7560th cycle
        // after a start. While counting is false, the counter stands still.
        if (counting && ++counter == DELAY) irq_ = true;
    }

    void record(auto& r) { r(b, bank6000, counter, counting, irq_); }

private:
    static constexpr u16 RAM_START = 0xB800;
    static constexpr u64 DELAY = 7560;

    static bool in_ram(u16 address) { return address >= RAM_START && address < RAM_START + 8 * KiB; }

    u64 counter = 0;
    bool counting = false;
    bool irq_ = false;
};

/// Mapper 538: one latch at $C000-$DFFF banks both $6000 and $8000.
class SoccerChampion538 final : public Conversion<SoccerChampion538> {
public:
    SoccerChampion538(const RomImage& image, Ticks cycle) : Conversion(image, cycle) {
        b.set_mirroring(Mirroring::Vertical);
        map_windows({0, 13, 14, 15});
        select(0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if ((address & 0xE000) == 0xC000) select(value);
    }

private:
    // $6000 gets an odd bank and $8000 the even one below it, except that bit 0 set with bit 3
    // clear puts bank 10 at $8000. So 4 selects banks 5 and 4, 5 selects 5 and 10, and 13 selects
    // 13 and 12.
    void select(u8 value) {
        bank6000 = (value & 0x0E) | 1;
        b.map_prg(0, 8, (value & 9) == 1 ? 10 : value & 0x0E);
    }
};

/// Mapper 539: a bank at $A000, and RAM in just those places where the game writes.
class Palthena539 final : public Conversion<Palthena539> {
public:
    Palthena539(const RomImage& image, Ticks cycle) : Conversion(image, cycle) {
        b.prg_ram = Memory(8 * KiB);
        bank6000 = 13;
        map_windows({12, 0, 14, 15});
    }

    CpuRead cpu_read(u16 address, Ticks time) override {
        // This tests for presence, not value, because $C000 maps to index 0.
        if (const auto index = ram(address)) return b.prg_ram[*index];
        return Conversion::cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (const auto index = ram(address)) b.prg_ram.write(*index, value);
        else if ((address & 0xE000) == 0xA000) b.map_prg(1, 8, value & 0x0F);
        else if (address == 0xFFFF) b.set_mirroring(horizontal_if(bit(value, 3)));
    }

private:
    // Packs the blocks end to end into the first 6 KiB of the RAM, so a changed block needs a base
    // that overlaps no other. $6410 lies 0x10 into its block and gives 0x1410. Elsewhere the
    // result is empty, and the caller goes on to ROM or registers.
    static std::optional<u16> ram(u16 address) {
        struct Block {
            u16 first, last, base;
        };
        static constexpr std::array<Block, 6> BLOCKS = {{
            {0xC000, 0xD1FF, 0x0000},
            {0x6000, 0x60FF, 0x1200},
            {0x6200, 0x62FF, 0x1300},
            {0x6400, 0x65FF, 0x1400},
            {0x8200, 0x82FF, 0x1600},
            {0xDF00, 0xDFFF, 0x1700},
        }};
        for (const auto& [first, last, base] : BLOCKS)
            if (address >= first && address <= last) return address - first + base;
        return std::nullopt;
    }
};

/// Mapper 548: an address latch at $4800 holds the next bank and runs the timer; a write to $5000 applies the bank.
class Ctc15 final : public Saved<Ctc15> {
public:
    Ctc15(const RomImage& image, Ticks cycle) : Saved(image, cycle) {
        b.fit_open_prg_ram();
        b.set_mirroring(Mirroring::Horizontal);
        b.map_prg_16_16(7, 3);
        b.map_chr(0, 8, 0);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        switch (address & 0xF800) {
        case 0x4800:
            // Address bit 5 becomes latch bit 2, and bits 3 and 2 become latch bits 1 and 0. Bit 2
            // also stops the timer when set, so a write to $4828 stores 6 and starts it.
            latch = (address >> 3 & 4) | (address >> 2 & 3);
            counting = !bit(address, 2);
            if (counting) return;
            counter = 0;
            irq_ = false;
            break;
        // Two of the latch bits are inverted on the way to the bank number: a latch of 6 selects
        // bank 3.
        case 0x5000: return b.map_prg(0, 16, latch ^ 5);
        default: b.base_cpu_write(address, value);
        }
    }

    bool counts_m2() const override { return true; }
    bool irq() const override { return irq_; }

    /// The line is a gate on three outputs of a ripple counter, so it also falls by itself.
    void m2(Ticks) override {
        // The divided count first has all the tapped bits set at 37, so the line rises on cycle
        // 23680. It falls at 38, on cycle 24320, and rises again at 39.
        if (counting) irq_ = (floor_div(++counter, PRESCALE) & TAPS) == TAPS;
    }

    void record(auto& r) { r(b, below(8, latch), counter, counting, irq_); }

private:
    static constexpr i64 PRESCALE = 640, TAPS = 0x25;

    u64 latch = 7;
    i64 counter = 0;
    bool counting = false;
    bool irq_ = false;
};

/// Mapper 549: an address latch for the bank at $6000, which skips the four fixed banks.
class Ks7016b final : public Conversion<Ks7016b> {
public:
    Ks7016b(const RomImage& image, Ticks cycle) : Conversion(image, cycle) { b.map_prg(0, 32, 2); }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        const unsigned bank = address >> 2 & 0x0F;
        // Banks 8 to 11 are the ones fixed at $8000, so setting bit 2 turns them into 12 to 15: a
        // write to $8024 asks for 9 and gets 13.
        bank6000 = bank < 8 ? bank : bank | 4;
    }
};

/// Mapper 554: no write switches anything. The latch takes the address when the game reads certain places.
class Ks7010 final : public Conversion<Ks7010> {
public:
    Ks7010(const RomImage& image, Ticks cycle) : Conversion(image, cycle) {
        b.set_mirroring(Mirroring::Vertical);
        map_windows({10, 11, 6, 7});
    }

    CpuRead cpu_read(u16 address, Ticks time) override {
        const CpuRead data = Conversion::cpu_read(address, time);
        // These places lie in the fixed windows at $C000 and $E000, so the switch does not alter
        // the byte returned. The processor fetches its reset vector from $FFFC, so a reset selects
        // bank 15.
        if ((address >= 0xCAB6 && address <= 0xCAD6) || address == 0xEBE2 || address == 0xEE32 ||
            address == 0xFFFC) {
            bank6000 = address >> 2 & 0x0F;
            b.map_chr(0, 8, bank6000);
        }
        return data;
    }
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 347: return make<Ks7030>(image, cycle);
    case 368: return make<Yung08>(image, cycle);
    case 415: return make<Board0353>(image, cycle);
    case 418:
    case 557: return make<Lh42>(image, cycle, mapper);
    case 535: return make<Lh53>(image, cycle);
    case 538: return make<SoccerChampion538>(image, cycle);
    case 539: return make<Palthena539>(image, cycle);
    case 548: return make<Ctc15>(image, cycle);
    case 549: return make<Ks7016b>(image, cycle);
    case 554: return make<Ks7010>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::conversions
