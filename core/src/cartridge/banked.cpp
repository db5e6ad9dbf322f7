/*
 * Places a cartridge's memory windows and sizes its RAM. Each mapping call ends in `map_prg` or
 * `map_chr`, which store wrapped byte offsets, so that the index functions need only add the low
 * address bits. The offsets start at zero, and a board maps its banks after construction.
 */
#include "cartridge/banked.hpp"

#include <algorithm>

#include "state/context.hpp"

namespace trevane::cartridge {
namespace {

Memory chr_memory(const RomImage& image) {
    if (!image.chr.empty()) return image.chr;
    const u64 declared = image.info.chr_ram + image.info.chr_nvram;
    return Memory(declared != 0 ? declared : 8 * KiB);
}

} // namespace

// PRG RAM smaller than its window repeats: 2 KiB gives the mask 0x7FF. With no RAM the mask wraps
// round to all ones, but `prg_ram_enabled` is then false and keeps `base_cpu_read` from using it.
Banked::Banked(const RomImage& image, Ticks cpu_cycle_ticks)
    : cpu_cycle_ticks(cpu_cycle_ticks), prg(image.repeated_prg()), chr_writable(image.chr.empty()),
      chr(chr_memory(image)), prg_ram(image.info.prg_ram + image.info.prg_nvram), prg_ram_enabled(!prg_ram.empty()),
      prg_ram_mask(std::bit_floor(std::min(prg_ram.size(), 8 * KiB)) - 1),
      battery(image.info.battery || image.info.prg_nvram != 0), four_screen(image.info.mirroring == '4'),
      vram(four_screen ? 4 * KiB : 0), mirroring(vertical_if(image.info.mirroring == 'V')), image(image) {}

// For example, window 2, 16 KiB and bank 3 put 48 KiB in window 2 and 56 KiB in window 3. The
// windows must not run past the fourth.
void Banked::map_prg(unsigned window, unsigned size_kib, i64 bank) {
    for (unsigned i = 0; i < size_kib / 8; ++i) prg_offsets[window + i] = prg.wrap((bank * size_kib + i * 8) * KiB);
}

void Banked::map_prg_16_16(i64 low_bank, i64 high_bank) {
    map_prg(0, 16, low_bank);
    map_prg(2, 16, high_bank);
}

// Two banks of 8 KiB fill window 3 with the last and window 2 with the one before.
void Banked::map_last_prg(unsigned size_kib, unsigned count) {
    for (unsigned back = 1; back <= count; ++back)
        map_prg(4 - back * size_kib / 8, size_kib, prg_banks(size_kib) - back);
}

// Whole banks drop the lowest bit: 6 and 7 both show 32 KiB bank 3.
void Banked::map_nrom(i64 bank_16k, bool whole_32k) {
    if (whole_32k) map_prg(0, 32, bank_16k >> 1);
    else map_prg_16_16(bank_16k, bank_16k);
}

void Banked::map_chr(unsigned first, unsigned count, i64 bank) {
    for (unsigned i = 0; i < count; ++i) chr_offsets[first + i] = chr.wrap((bank * count + i) * KiB);
}

void Banked::map_whole(i64 prg_32k, i64 chr_8k) {
    map_prg(0, 32, prg_32k);
    map_chr(0, 8, chr_8k);
}

// The mask and the enable flag stay as the constructor set them; `fit_open_prg_ram` changes those
// too.
void Banked::fit_prg_ram(u64 size) { prg_ram = Memory(std::max(prg_ram.size(), size)); }

void Banked::fit_open_prg_ram() {
    fit_prg_ram(8 * KiB);
    prg_ram_mask = 0x1FFF;
    prg_ram_enabled = true;
}

void Banked::write_prg_ram(u16 address, u8 value) {
    if (prg_ram_enabled && prg_ram_writable) prg_ram.write(prg_ram_index(address), value);
}

void Banked::base_ppu_write(u16 address, u8 value) {
    if (address < 0x2000) {
        if (chr_writable) chr.write(chr_index(address), value);
    } else if (four_screen) vram.write(address & 0xFFF, value);
}

std::optional<Bytes> Banked::battery_backed(const Memory& memory) const {
    if (!battery) return std::nullopt;
    return memory.to_bytes();
}

template <class R>
void Banked::record(R& r) {
    using namespace state::rom_bytes;
    // Saving and loading share this list, so its order is the layout. The bound on `mirroring`
    // relies on `SingleUpper` being the last enumerator.
    r(fixed(cpu_cycle_ticks), Field{Rom::Prg, prg, swaps_memories}, chr_writable,
      Field{Rom::Chr, chr, swaps_memories}, prg_ram, prg_ram_enabled, prg_ram_writable, prg_ram_offset,
      prg_ram_mask, fixed(battery), prg_offsets, chr_offsets, four_screen, vram,
      up_to(Mirroring::SingleUpper, mirroring));
}
// The template's body is visible only here, so other sources link against these two instances.
template void Banked::record(state::Writer&);
template void Banked::record(state::Reader&);

} // namespace trevane::cartridge
