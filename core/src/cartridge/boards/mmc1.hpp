#pragma once

#include "cartridge/connector.hpp"
#include "cartridge/outer_banks.hpp"

namespace trevane::cartridge::mmc1 {

/// Mapper 1: the common revision of the chip.
struct Mmc1B {
    void record(auto&) {}
};

/// Mapper 155: the first revision, which cannot switch its RAM off.
struct Mmc1A {
    void record(auto&) {}
};

/// Mapper 105: the NES-EVENT competition board, whose CHR lines drive a timer and a second PRG ROM.
struct Event {
    bool unlocked = false;    ///< Until the timer has once been stopped, the first 32 KiB stay in view.
    bool saw_running = false; ///< The timer has run since the last reset.
    bool timer_held = false;
    u32 counter = 0;
    u32 target = 0x28000000; ///< The tournament setting of the board's switches: six and a quarter minutes.

    void record(auto& r) { r(unlocked, saw_running, timer_held, counter, fixed(target)); }
};

/// Mapper 374: each press of the reset button moves on to the next 128 KiB of PRG and CHR.
struct ResetMulticart {
    u64 game = 0;

    void record(auto& r) { r(game); }
};

/// A clone whose PRG bank lines are taken one bit higher in the register.
struct Huang {
    void record(auto&) {}
};

/// A chip behind the outer-bank registers of a multicart.
struct Translated {
    multiasic::Host host;

    void record(auto& r) { r(host); }
};

using Kind = std::variant<Mmc1B, Mmc1A, Event, ResetMulticart, Huang, Translated>;

/// The MMC1 and the SxROM boards around it: four five-bit registers, loaded one bit per write.
class Mmc1 final : public Saved<Mmc1> {
public:
    Mmc1(const RomImage& image, Ticks cycle, const Kind& variant = Mmc1B{});

    static Mmc1 mmc1a(const RomImage& image, Ticks cycle) { return {image, cycle, Mmc1A{}}; }
    static Mmc1 nes_event(const RomImage& image, Ticks cycle) { return {image, cycle, Event{}}; }
    static Mmc1 reset_multicart(const RomImage& image, Ticks cycle) { return {image, cycle, ResetMulticart{}}; }
    static Mmc1 huang(const RomImage& image, Ticks cycle) { return {image, cycle, Huang{}}; }
    static Mmc1 translated(const RomImage& image, Ticks cycle, const multiasic::Host& host) {
        return {image, cycle, Translated{host}};
    }

    /// Takes effect at the next `update`.
    void set_host(const multiasic::Host& host) { kind = Translated{host}; }

    /// Brings the windows, the mirroring and the PRG RAM in line with the registers.
    void update();

    bool counts_m2() const override { return is<Event>(); }
    void cpu_write(u16 address, u8 value, Ticks time) override;
    void m2_gap(Ticks) override;
    void m2(Ticks) override;
    bool irq() const override { return irq_; }

    void record(auto& r) {
        r(b, fixed_shape(kind), fixed(fixed_32k), fixed(ram_bank_shift), fixed(ram_bank_mask), fixed(snrom),
          below(16, shift), below(5, count), last_write_t, below(32, control), below(32, chr0), below(32, chr1),
          below(32, prg_bank), irq_);
    }

private:
    static constexpr u8 FIX_LAST_BANK = 0x0C;

    template <class Variant>
    bool is() const {
        return std::holds_alternative<Variant>(kind);
    }

    void update_timer(Event& event);
    void update_chr();
    bool chr_bit_is_prg_a18() const;
    void update_prg();
    void update_prg_ram();
    void map_by_prg_mode(unsigned first, unsigned switched, unsigned last);
    void map_prg(unsigned window, unsigned size_kib, i64 bank);
    void map_chr(unsigned first, unsigned size_kib, i64 bank);
    i64 within_game(unsigned size_kib, i64 bank) const;

    Kind kind;
    bool fixed_32k; ///< SEROM and its like leave the PRG bank lines unconnected.

    // Boards with little CHR put the spare lines of `chr0` to other uses.
    u32 ram_bank_shift = 0;
    u64 ram_bank_mask = 0;
    bool snrom = false; ///< Bit 4 switches the PRG RAM off.

    u8 shift = 0;
    u8 count = 0;
    Ticks last_write_t = -1;
    u8 control = FIX_LAST_BANK;
    u8 chr0 = 0;
    u8 chr1 = 0;
    u8 prg_bank = 0;
    bool irq_ = false;
};

Built build(u16 mapper, const RomImage& image, Ticks cycle);

} // namespace trevane::cartridge::mmc1
