#include "cartridge/boards/txc.hpp"

namespace trevane::cartridge::txc {
namespace {

/// A three-bit register that loads, loads inverted or counts.
struct TxcChip {
    void write(unsigned port, u8 value) {
        switch (port) {
        case 0: r = increment ? (r + 1) & 7 : p ^ (invert ? 7 : 0); break;
        case 1: invert = value & 1; break;
        case 2:
            s = bit(value, 3);
            p = value & 7;
            break;
        case 3: increment = value & 1; break;
        }
    }

    u8 read() const { return (invert ^ s) << 3 | r; }
    void latch() { output = r; }

    void record(auto& list) { list(below(8, p), below(8, r), output, below(2, s), increment, below(2, invert)); }

    u8 p = 0;
    u8 r = 0;
    u8 output = 0;
    u8 s = 0;
    u8 increment = 0;
    u8 invert = 0;
};

/// The same with six bits, of which the low four count and invert on the way in, the others on the way out.
struct Jv001 {
    void write(unsigned port, u8 value) {
        switch (port) {
        case 0: register_ = mode ? with_bits(register_, 0x0F, register_ + 1) : input ^ (invert ? 0x0F : 0); break;
        case 1: invert = value & 1; break;
        case 2: input = value & 0x3F; break;
        case 3: mode = value & 1; break;
        }
    }

    u8 read() const { return register_ ^ (invert ? 0x30 : 0); }
    void latch() { output = register_; }

    void record(auto& r) { r(below(64, input), below(64, register_), output, mode, below(2, invert)); }

    u8 input = 0;
    u8 register_ = 0;
    u8 output = 0;
    u8 mode = 0;
    u8 invert = 0;
};

using Chip = std::variant<TxcChip, Jv001>;

/// Mappers 36, 132, 136, 147, 172 and 173: one of the chips at $4100-$4103, whose register any write to the ROM
/// passes on to the bank lines. The boards differ in how the data bus and the outputs are wired.
class ProtectedLatch final : public Saved<ProtectedLatch> {
public:
    ProtectedLatch(const RomImage& image, Ticks cycle, Chip chip)
        : Saved(image, cycle), board(image.info.mapper), chip(chip) {
        b.prg_ram_enabled = false;
        update();
    }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (!is_4100(address)) return b.base_cpu_read(address);
        const u8 value = std::visit([](const auto& c) { return c.read(); }, chip);
        switch (board) {
        case 36: return partly_driven(value << 4 & 0x30, 0xCF);
        case 136: return partly_driven(value, 0xC0);
        case 147: return partly_driven(value << 2, 0x03);
        case 172: return partly_driven(reversed_bits(value, 6), 0xC0);
        default: return partly_driven(value, 0xF0);
        }
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) {
            std::visit([](auto& c) { c.latch(); }, chip);
            if (board == 172) b.set_mirroring(vertical_if(inverting()));
        } else if (board == 36 && (address & 0x6200) == 0x4200) chr_latch = value & 0x0F;
        else if ((address & 0x6100) == 0x4100)
            std::visit([&](auto& c) { c.write(address & 3, chip_value(value)); }, chip);
        else return;
        update();
    }

    void record(auto& r) { r(b, fixed(board), fixed_shape(chip), chr_latch); }

private:
    bool inverting() const {
        return std::visit([](const auto& c) { return c.invert != 0; }, chip);
    }

    u8 chip_value(u8 data) const {
        switch (board) {
        case 36: return data >> 4 & 3;
        case 147: return data >> 2;
        case 172: return reversed_bits(data, 6);
        default: return data;
        }
    }

    void update() {
        const u8 out = std::visit([](const auto& c) { return c.output; }, chip);
        switch (board) {
        case 36: return b.map_whole(out & 3, chr_latch);
        case 132: return b.map_whole(bit(out, 2), out & 3);
        case 136: return b.map_whole(bit(out, 4), out & 7);
        case 147: return b.map_whole(bit(out, 5) << 1 | bit(out, 0), out >> 1 & 0x0F);
        case 172: return b.map_whole(0, out & 3);
        case 173: return b.map_whole(0, bit(out, 1) << 2 | int{!inverting()} << 1 | bit(out, 0));
        }
    }

    u16 board;
    Chip chip;
    u8 chr_latch = 0; ///< Mapper 36 keeps its CHR bank apart from the chip.
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 36:
    case 132:
    case 173: return make<ProtectedLatch>(image, cycle, TxcChip{});
    case 136:
    case 147: return make<ProtectedLatch>(image, cycle, Jv001{});
    case 172: return make<ProtectedLatch>(image, cycle, Jv001{.invert = 1});
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::txc
