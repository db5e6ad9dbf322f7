/*
 * Register decoding, bank arithmetic and interrupt counting for the ASIC, then two boards. A write
 * from $8000 up reaches write_register, whose answer tells JyLike whether to run update, which
 * maps what prg_banks works out. Interrupt pulses are filtered by source in JyCompany::pulse
 * before clock_irq counts them. The second board uses none of this: it decodes its own ports and
 * places its windows from its own registers.
 */
#include "cartridge/boards/jycompany.hpp"

namespace trevane::cartridge::jycompany {

bool JyCompany::write_register(u16 address, u8 value) {
    // Interrupt registers move no window, hence the false. Being decoded before the test of bit
    // 11, they answer at $C800 too.
    if ((address & 0xF000) == 0xC000) {
        write_irq_register(address & 7, value);
        return false;
    }
    if (bit(address, 11)) return false;

    u16& chr = chr_regs[address & 7];
    u16& nt = nt_regs[address & 3];
    switch (address & 0xF000) {
    case 0x8000: prg_regs[address & 3] = value; break;
    case 0x9000: chr = with_low_byte(chr, value); break;
    case 0xA000: chr = with_high_byte(chr, value); break;
    case 0xB000: nt = bit(address, 2) ? with_high_byte(nt, value) : with_low_byte(nt, value); break;
    case 0xD000: *std::array{&mode, &arrangement, &ppu_config, &outer}[address & 3] = value; break;
    }
    return true;
}

void JyCompany::write_arithmetic(u16 address, u8 value) {
    switch (address & 3) {
    case 0: multiplicand = value; break;
    case 1: multiplier = value; break;
    case 2: accumulator += value; break;
    case 3:
        accumulator = 0;
        test = value;
        break;
    }
}

u8 JyCompany::read_arithmetic(u16 address) const {
    switch (address & 3) {
    // The product is an int until it is cut to a byte: 200 * 3 is 0x258, read as 0x58 here and
    // 0x02 from the next port.
    case 0: return multiplicand * multiplier;
    case 1: return multiplicand * multiplier >> 8;
    case 2: return accumulator;
    default: return test;
    }
}

std::array<u8, 5> JyCompany::prg_banks() const {
    // What the registers ask for in a window: each mode uses the last register of the span that a bank covers.
    const auto selected = [this](unsigned window) -> unsigned {
        switch (mode & 3) {
        case 0: return prg_regs[3] << 2 | window;
        case 1: return prg_regs[window | 1] << 1 | (window & 1);
        case 2: return prg_regs[window];
        default: return reversed_bits(prg_regs[window], 7);
        }
    };
    // Windows from this one on show the end of a 64-bank block: in mode 1, windows 2 and 3 get
    // 0x3E and 0x3F. Bit 2 of the mode leaves none fixed.
    const unsigned first_fixed = bit(mode, 2) ? 4 : std::array{0, 2, 3, 3}[mode & 3];

    std::array<u8, 5> banks = {u8(selected(3))};
    for (unsigned window = 0; window < 4; ++window)
        banks[1 + window] = window < first_fixed ? selected(window) : 0x3C + window;
    // The outer register supplies bits 6 and 7, so an outer value of 2 turns bank 0x3F into 0x7F.
    for (u8& bank : banks) bank = (outer & 6) << 5 | (bank & 0x3F);
    return banks;
}

void JyCompany::write_irq_register(unsigned index, u8 value) {
    switch (index) {
    case 0: return write_irq_register(bit(value, 0) ? 3 : 2, value);
    case 1: irq_mode = value; break;
    case 2:
        irq = irq_enabled = false;
        prescaler = 0;
        break;
    case 3: irq_enabled = true; break;
    case 4: prescaler = value ^ xor_; break;
    case 5: counter = value ^ xor_; break;
    case 6: xor_ = value; break;
    }
}

void JyCompany::clock_irq() {
    constexpr unsigned UP = 1, DOWN = 2;
    const u8 mask = bit(irq_mode, 2) ? 0x07 : 0xFF;
    switch (irq_mode >> 6) {
    case UP:
        // The prescaler carries every 8 or 256 pulses. With the short mask, prescaler 0 and
        // counter 0xFE, the sixteenth pulse raises the interrupt.
        if ((++prescaler & mask) == 0 && ++counter == 0x00) irq = true;
        break;
    case DOWN:
        // A borrow leaves all masked bits set, so with both at zero the first pulse raises the
        // interrupt.
        if ((--prescaler & mask) == mask && --counter == 0xFF) irq = true;
        break;
    }
}

namespace {

/// Mappers 35, 90, 209 and 211: the ASIC and nothing else.
class JyBoard final : public JyLike<JyBoard> {
public:
    JyBoard(const RomImage& image, Ticks cycle) : JyLike(image, cycle) { update(); }
};

/// Mapper 91: registers at $6000-$7FFF. Submapper 1 times its interrupt by M2 and controls the mirroring; the
/// others count 64 rises of A12 and take an outer bank from the address of a write to $8000-$9FFF.
class Jy830623c final : public Saved<Jy830623c> {
public:
    // The mask is computed from cycle_counter, which must therefore stay declared before it.
    // 0xF003 drops address bit 2, so $6004-$6007 repeat $6000-$6003.
    Jy830623c(const RomImage& image, Ticks cycle)
        : Saved(image, cycle), cycle_counter(image.info.submapper == 1), mask(cycle_counter ? 0xF007 : 0xF003) {
        update();
    }

    bool counts_m2() const override { return true; }
    bool watches_ppu_address() const override { return true; }
    bool irq() const override { return irq_; }

    void cpu_write(u16 address, u8 value, Ticks) override {
        const u16 port = address & mask;
        if ((address & 0xE000) == 0x8000 && !cycle_counter) outer = address & 7;
        else if ((port & 0xFFFC) == 0x6000) chr_regs[port & 3] = value;
        else if ((port & 0xFFFE) == 0x7000) prg_regs[port & 1] = value;
        else if ((port & 0xFFFB) == 0x7002) counting = irq_ = false;
        else if ((port & 0xFFFB) == 0x7003) {
            counting = true;
            if (!cycle_counter) counter = 0;
        } else if ((port & 0xFFFE) == 0x6004) b.set_mirroring(vertical_if(bit(port, 0)));
        else if (port == 0x6006) counter = with_low_byte(counter, value);
        else if (port == 0x6007) counter = with_high_byte(counter, value);
        else return b.base_cpu_write(address, value);
        update();
    }

    void m2(Ticks) override {
        if (!cycle_counter || !counting) return;
        prescaler = (prescaler + 1) & 3;
        if (prescaler != 0) return;
        // Every fourth M2 cycle takes off 5. From prescaler 0, a counter of 12 goes 7, 2, -3 and
        // interrupts on the twelfth cycle; the signed type lets the next test see this.
        counter -= 5;
        if (counter >= 0) return;
        counter &= 0xFFFF;
        counting = false;
        irq_ = true;
    }

    void ppu_address(u16 address, Ticks) override {
        // The increment stands behind the other tests so that only a rise while counting reaches
        // it. The old level in a12 must survive until then.
        if (!cycle_counter && counting && bit(address, 12) && !a12 && ++counter == 64) irq_ = true;
        a12 = bit(address, 12);
    }

    void record(auto& r) {
        r(b, fixed(cycle_counter), fixed(mask), chr_regs, prg_regs, outer, counter, counting, prescaler, a12, irq_);
    }

private:
    void update() {
        const int block = outer << 3 & 0x30;
        const i64 last = b.prg_banks(8) - 1;
        for (unsigned i = 0; i < 2; ++i) {
            b.map_prg(i, 8, block | (prg_regs[i] & 0x0F));
            // The upper windows show the last two banks of a 16-bank block. The AND folds them
            // into a smaller ROM: with 16 banks, 0x1E becomes 0x0E.
            b.map_prg(2 + i, 8, (block | 0x0E | i) & last);
        }
        for (unsigned i = 0; i < 4; ++i) b.map_chr(2 * i, 2, (outer & 1) << 8 | chr_regs[i]);
    }

    bool cycle_counter;
    u16 mask;
    std::array<u8, 4> chr_regs = {};
    std::array<u8, 2> prg_regs = {};
    u16 outer = 0;
    i64 counter = 0;
    bool counting = false;
    u8 prescaler = 0;
    u16 a12 = 0;
    bool irq_ = false;
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 35:
    case 90:
    case 209:
    case 211: return make<JyBoard>(image, cycle);
    case 91: return make<Jy830623c>(image, cycle);
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::jycompany
