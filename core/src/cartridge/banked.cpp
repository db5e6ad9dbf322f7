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

Banked::Banked(const RomImage& image, Ticks cpu_cycle_ticks)
    : cpu_cycle_ticks(cpu_cycle_ticks), prg(image.repeated_prg()), chr_writable(image.chr.empty()),
      chr(chr_memory(image)), prg_ram(image.info.prg_ram + image.info.prg_nvram), prg_ram_enabled(!prg_ram.empty()),
      prg_ram_mask(std::bit_floor(std::min(prg_ram.size(), 8 * KiB)) - 1),
      battery(image.info.battery || image.info.prg_nvram != 0), four_screen(image.info.mirroring == '4'),
      vram(four_screen ? 4 * KiB : 0), mirroring(vertical_if(image.info.mirroring == 'V')), image(image) {}

void Banked::map_prg(unsigned window, unsigned size_kib, i64 bank) {
    for (unsigned i = 0; i < size_kib / 8; ++i) prg_offsets[window + i] = prg.wrap((bank * size_kib + i * 8) * KiB);
}

void Banked::map_prg_16_16(i64 low_bank, i64 high_bank) {
    map_prg(0, 16, low_bank);
    map_prg(2, 16, high_bank);
}

void Banked::map_chr(unsigned first, unsigned count, i64 bank) {
    for (unsigned i = 0; i < count; ++i) chr_offsets[first + i] = chr.wrap((bank * count + i) * KiB);
}

void Banked::write_prg_ram(u16 address, u8 value) {
    if (prg_ram_enabled && prg_ram_writable) prg_ram.write(prg_ram_index(address), value);
}

void Banked::base_ppu_write(u16 address, u8 value) {
    if (address < 0x2000) {
        if (chr_writable) chr.write(chr_index(address), value);
    } else if (four_screen) vram.write(address & 0xFFF, value);
}

std::optional<Bytes> Banked::base_battery_ram() const {
    if (!battery) return std::nullopt;
    return prg_ram.to_bytes();
}

template <class R>
void Banked::record(R& r) {
    using namespace state::rom_bytes;
    r(fixed(cpu_cycle_ticks), Field{Rom::Prg, prg, swaps_memories}, chr_writable,
      Field{Rom::Chr, chr, swaps_memories}, prg_ram, prg_ram_enabled, prg_ram_writable, prg_ram_offset,
      prg_ram_mask, fixed(battery), prg_offsets, chr_offsets, four_screen, vram,
      up_to(Mirroring::SingleUpper, mirroring));
}
template void Banked::record(state::Writer&);
template void Banked::record(state::Reader&);

} // namespace trevane::cartridge
