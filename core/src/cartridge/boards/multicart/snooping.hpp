#pragma once

#include "cartridge/boards/multicart/latch.hpp"

/// Boards that act on something other than a write: the reset button, a read, or the picture unit's A12.
namespace trevane::cartridge::multicart {

/// Mapper 60: four games and no menu. Each press of the reset button moves on to the next.
class ResetMulticart60 final : public Multicart<ResetMulticart60> {
public:
    ResetMulticart60(const RomImage& image, Ticks cycle) : Multicart(image, cycle) { map_both_16(b, 0); }

    void m2_gap(Ticks) override {
        game = (game + 1) % GAMES;
        map_both_16(b, game);
        b.map_chr(0, 8, game);
    }

    void record(auto& r) { r(b, below(GAMES, game)); }

private:
    static constexpr u64 GAMES = 4;

    u64 game = 0;
};

/// Mapper 234: the Maxi 15. Its registers take whatever is on the data bus, so games load them by reading a table.
class Maxi15 final : public Multicart<Maxi15> {
public:
    Maxi15(const RomImage& image, Ticks cycle) : Multicart(image, cycle) { update(); }

    bool latches_reads() const override { return true; }
    void read_data(u16 address, u8 data, Ticks) override { latch(address, data); }

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && disabled) return std::nullopt;
        return b.base_cpu_read(address);
    }

    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address >= 0x8000) latch(address, b.bus_conflict(address, value));
        else b.base_cpu_write(address, value);
    }

    void m2_gap(Ticks) override {
        outer = inner = 0;
        update();
    }

    void record(auto& r) { r(b, outer, inner, disabled); }

private:
    void latch(u16 address, u8 value) {
        const bool game_chosen = (outer & 0x3F) != 0;
        if ((address & 0xFFE0) == 0xFF80 && !game_chosen) outer = value;
        else if (address >= 0xFFE8 && address <= 0xFFF7) inner = value;
        else return;
        update();
    }

    void update() {
        const unsigned game = bit(outer, 5) << 4 | (outer & 0x0F);
        const bool large = bit(outer, 6); // 64 KiB of each ROM instead of 32
        b.map_whole(with_bits(game, large ? 1 : 0, inner), with_bits(game << 2, large ? 7 : 3, inner >> 4));
        b.set_mirroring(horizontal_if(bit(outer, 7)));
        disabled = bit(outer, 5) && bit(outer, 4);
    }

    u8 outer = 0;
    u8 inner = 0;
    bool disabled = false;
};

/// Mapper 471: Impact Soft's IM1. Every fall of A12 raises the interrupt, with neither filter nor counter.
class ImpactSoft471 final : public Latched<ImpactSoft471, PrgRam::ReadOnly> {
public:
    ImpactSoft471(const RomImage& image, Ticks cycle) : Latched(image, cycle) { latch(0); }

    void latch(u16 address) {
        b.map_whole(address & 1, address & 1);
        irq_ = false;
    }

    bool watches_ppu_address() const override { return true; }
    void ppu_address(u16 address, Ticks) override {
        if (a12 && !bit(address, 12)) irq_ = true;
        a12 = bit(address, 12);
    }

    bool irq() const override { return irq_; }
    void record(auto& r) { r(b, a12, irq_); }

private:
    bool a12 = false;
    bool irq_ = false;
};

} // namespace trevane::cartridge::multicart
