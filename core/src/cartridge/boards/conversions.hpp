#pragma once

#include "cartridge/connector.hpp"

/// Disk System games rewritten for a cartridge, with ROM and RAM wherever the game's work area had them.
namespace trevane::cartridge::conversions {

/// A processor read through a ROM window that the board keeps itself. With no ROM, nothing drives the bus.
inline CpuRead read_rom(const Banked& b, unsigned size_kib, i64 bank, u16 address) {
    if (b.prg.empty()) return std::nullopt;
    return b.read_prg_bank(size_kib, bank, address);
}

/// A board with a fifth ROM window at $6000, where the disk system had the start of its RAM.
template <class Board>
class Conversion : public Saved<Board> {
public:
    using Saved<Board>::b;

    Conversion(const RomImage& image, Ticks cycle) : Saved<Board>(image, cycle) { b.map_chr(0, 8, 0); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (in_ram_window(address)) return read_rom(b, 8, bank6000, address);
        return b.base_cpu_read(address);
    }

    void record(auto& r) { r(b, bank6000); }

protected:
    void map_windows(const std::array<u8, 4>& banks) {
        for (unsigned window = 0; window < 4; ++window) b.map_prg(window, 8, banks[window]);
    }

    u64 bank6000 = 0;
};

Built build(u16 mapper, const RomImage& image, Ticks cycle);

} // namespace trevane::cartridge::conversions
