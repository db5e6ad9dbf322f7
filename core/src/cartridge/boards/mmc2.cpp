#include "cartridge/boards/mmc2.hpp"

namespace trevane::cartridge::mmc2 {
namespace {

/// Mappers 9 and 10: each pattern table has two banks, and a latch that tiles $FD and $FE set to choose between
/// them.
class Mmc2 final : public Saved<Mmc2> {
public:
    static Mmc2 mmc2(const RomImage& image, Ticks cycle) {
        Mmc2 board(image, cycle, 8, 1);
        board.b.map_last_prg(8, 3);
        return board;
    }

    static Mmc2 mmc4(const RomImage& image, Ticks cycle) {
        Mmc2 board(image, cycle, 16, 8);
        board.b.map_prg_16_16(0, (board.b.prg_banks(8) - 1) / 2);
        return board;
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0xA000) b.base_cpu_write(address, value);
        else if (address < 0xB000) b.map_prg(0, prg_bank_kib, value & 0x0F);
        else if (address < 0xF000) {
            chr_registers[(address - 0xB000) >> 12] = value & 0x1F;
            update_chr();
        } else b.set_mirroring(horizontal_if(bit(value, 0)));
    }

    /// The latch follows the fetch of the tile's second plane, so the tile itself still comes from the old bank.
    std::optional<u8> ppu_read(u16 address, Ticks) override {
        const std::optional<u8> data = b.base_ppu_read(address);
        const u16 plane = address & 0xEFF8;
        if (plane == 0x0FD8 || plane == 0x0FE8) [[unlikely]] {
            const bool table = bit(address, 12);
            if (table || (address & 7) < latch0_range) {
                latches[table] = plane == 0x0FE8;
                update_chr();
            }
        }
        return data;
    }

    void record(auto& r) {
        r(b, fixed(prg_bank_kib), fixed(latch0_range), below(32, chr_registers), below(2, latches));
    }

private:
    Mmc2(const RomImage& image, Ticks cycle, u64 prg_bank_kib, u16 latch0_range)
        : Saved(image, cycle), prg_bank_kib(prg_bank_kib), latch0_range(latch0_range) {
        update_chr();
    }

    void update_chr() {
        b.map_chr(0, 4, chr_registers[latches[0]]);
        b.map_chr(4, 4, chr_registers[2 + latches[1]]);
    }

    u64 prg_bank_kib;
    u16 latch0_range; ///< How many of a tile's rows, from the top, trip the first table's latch.
    std::array<u8, 4> chr_registers = {};
    std::array<u64, 2> latches = {1, 1};
};

} // namespace

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 9: return make<Mmc2>(Mmc2::mmc2(image, cycle));
    case 10: return make<Mmc2>(Mmc2::mmc4(image, cycle));
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::mmc2
