/*
 * Collects CPU writes at $8000 and above one bit at a time, stores each finished five-bit value in
 * one of four registers, and then derives the whole memory layout from those registers again.
 * `update` is that derivation; the constructor, a register load, a chip reset and a gap in M2 that
 * matters to the board all end in it. The variant `kind` holds what sets the boards apart, and the
 * separate steps ask it for their exceptions.
 */
#include "cartridge/boards/mmc1.hpp"

namespace trevane::cartridge::mmc1 {
namespace {

constexpr unsigned GAME_KIB = 128;

/// What the chip's own four PRG bank lines reach.
constexpr u64 INNER_PRG = 256 * KiB;

} // namespace

Mmc1::Mmc1(const RomImage& image, Ticks cycle, const Kind& variant)
    : Saved(image, cycle), kind(variant), fixed_32k(image.info.submapper == 5) {
    switch (b.prg_ram.size()) {
    // Bit 4 of `chr0` can only switch the RAM off where nothing else uses it: above 256 KiB it is
    // a PRG line, and on the event board it holds the timer.
    case 8 * KiB: snrom = b.chr_writable && b.prg.size() <= INNER_PRG && !is<Event>(); break;
    case 16 * KiB: { // SOROM, or SZROM where the CHR needs bit 3.
        const bool szrom = image.info.prg_nvram == 8 * KiB && b.chr.size() >= 16 * KiB;
        ram_bank_shift = szrom ? 4 : 3;
        ram_bank_mask = 1;
        break;
    }
    case 32 * KiB: // SXROM
        ram_bank_shift = 2;
        ram_bank_mask = 3;
        break;
    }
    update();
}

void Mmc1::cpu_write(u16 address, u8 value, Ticks time) {
    // The time is noted before the address is tested, so a write below $8000 also counts as the
    // previous write.
    const Ticks gap = time - std::exchange(last_write_t, time);
    if (address < 0x8000) return b.base_cpu_write(address, value);

    // A set bit 7 drops the bits gathered so far and leaves the other three registers alone; the
    // gap to the previous write does not matter here.
    if (bit(value, 7)) control |= FIX_LAST_BANK;
    else {
        // Of the two writes of a read-modify-write instruction, the serial port notices only the first.
        if (gap == b.cpu_cycle_ticks) return;
        // The lowest bit comes first: writing 1, 0, 1, 1, 0 gives 1 + 4 + 8 = 13. Only the address
        // of the fifth write selects the register.
        shift |= (value & 1) << count;
        if (++count < 5) return;
        switch (address & 0xE000) {
        case 0x8000: control = shift; break;
        case 0xA000: chr0 = shift; break;
        case 0xC000: chr1 = shift; break;
        case 0xE000: prg_bank = shift; break;
        }
    }
    shift = count = 0;
    update();
}

void Mmc1::m2(Ticks) {
    Event* event = std::get_if<Event>(&kind);
    if (event && !event->timer_held && ++event->counter == event->target) irq_ = true;
}

void Mmc1::m2_gap(Ticks) {
    // The registers keep their values through the gap. If bit 4 of `chr0` is still set on the
    // event board, it must be cleared and set again to unlock the PRG.
    if (auto* multicart = std::get_if<ResetMulticart>(&kind))
        multicart->game = modulo(multicart->game + 1, b.prg_banks(GAME_KIB));
    else if (auto* event = std::get_if<Event>(&kind)) event->unlocked = event->saw_running = false;
    else return;
    update();
}

void Mmc1::update() {
    // The timer comes first because it may set `unlocked`, which `update_prg` reads.
    if (auto* event = std::get_if<Event>(&kind)) update_timer(*event);
    b.set_mirroring(two_bit_mirroring(control ^ 2));
    update_chr();
    update_prg();
    update_prg_ram();
}

void Mmc1::update_timer(Event& event) {
    const bool held = bit(chr0, 4);
    if (held) {
        if (!event.timer_held && event.saw_running) event.unlocked = true;
        event.counter = 0;
        irq_ = false;
    } else event.saw_running = true;
    event.timer_held = held;
}

void Mmc1::update_chr() {
    if (is<Event>()) map_chr(0, 8, 0);
    else if (bit(control, 4)) {
        map_chr(0, 4, chr0);
        map_chr(4, 4, chr1);
    } else map_chr(0, 8, chr0 >> 1);
}

/// SUROM doubles its PRG with the highest CHR line.
bool Mmc1::chr_bit_is_prg_a18() const { return b.prg.size() > INNER_PRG && !is<ResetMulticart>(); }

void Mmc1::update_prg() {
    if (fixed_32k) return map_prg(0, 32, 0);

    if (const auto* event = std::get_if<Event>(&kind)) {
        if (!event->unlocked) map_prg(0, 32, 0);
        else if (!bit(chr0, 3)) map_prg(0, 32, chr0 >> 1 & 3);
        else map_by_prg_mode(8, 8 | (prg_bank & 7), 15);
        return;
    }

    // Bit 4 is worth 16 banks of 16 KiB, and the fixed banks move with it: in the upper half they
    // are 16 and 31.
    const unsigned half = chr_bit_is_prg_a18() ? chr0 & 0x10 : 0;
    const unsigned bank = half | (is<Huang>() ? prg_bank >> 1 & 7 : prg_bank & 0x0F);

    // On the first revision, bit 4 lets bit 3 through to PRG A17 for the fixed bank as well.
    if (is<Mmc1A>() && bit(prg_bank, 4)) map_by_prg_mode(bank & ~7, bank, bank | 7);
    else map_by_prg_mode(half, bank, half | 15);
}

void Mmc1::update_prg_ram() {
    b.prg_ram_offset = (chr0 >> ram_bank_shift & ram_bank_mask) * 8 * KiB;
    b.enable_prg_ram((is<Mmc1A>() || !bit(prg_bank, 4)) && !(snrom && bit(chr0, 4)));
}

/// Lays out three 16 KiB banks: the first and last, of which the mode may fix one, and the one that is switched.
void Mmc1::map_by_prg_mode(unsigned first, unsigned switched, unsigned last) {
    // A 32 KiB bank ignores the lowest bit, so 5 selects bank 2.
    if (!bit(control, 3)) return map_prg(0, 32, switched >> 1);
    const bool last_fixed = bit(control, 2);
    map_prg(0, 16, last_fixed ? switched : first);
    map_prg(2, 16, last_fixed ? last : switched);
}

void Mmc1::map_prg(unsigned window, unsigned size_kib, i64 bank) {
    if (const auto* hosted = std::get_if<Translated>(&kind)) translate_prg(b, hosted->host, window, size_kib, bank);
    else b.map_prg(window, size_kib, within_game(size_kib, bank));
}

void Mmc1::map_chr(unsigned first, unsigned size_kib, i64 bank) {
    if (const auto* hosted = std::get_if<Translated>(&kind)) translate_chr(b, hosted->host, first, size_kib, bank);
    else b.map_chr(first, size_kib, within_game(size_kib, bank));
}

i64 Mmc1::within_game(unsigned size_kib, i64 bank) const {
    const auto* multicart = std::get_if<ResetMulticart>(&kind);
    if (!multicart) return bank;
    // With 16 KiB banks a game has 8 of them: in game 2, bank 15 becomes 16 + 7 = 23.
    const u64 banks_per_game = GAME_KIB / size_kib;
    return with_bits(multicart->game * banks_per_game, banks_per_game - 1, bank);
}

Built build(u16 mapper, const RomImage& image, Ticks cycle) {
    switch (mapper) {
    case 1: return make<Mmc1>(image, cycle);
    case 105: return make<Mmc1>(Mmc1::nes_event(image, cycle));
    case 155: return make<Mmc1>(Mmc1::mmc1a(image, cycle));
    default: return nullptr;
    }
}

} // namespace trevane::cartridge::mmc1
