/*
 * Combines the banks that hosted chips ask for with a multicart's outer registers. `translate_prg`
 * and `translate_chr` split a request into the smallest units, pass each through `Host` to
 * whichever board the variant holds, and map the result. The board decides how many low bits the
 * chip controls.
 */
#include "cartridge/outer_banks.hpp"

namespace trevane::cartridge::multiasic {

u64 Host::Hsk007::prg_bank(u64 inner, unsigned) const {
    // Mode bits 0 and 1 become bank bits 5 and 6; outer bit 3 becomes bit 4, which matters only
    // under the narrower mask. Mode 2 with outer 0x08 gives 0x50.
    const u64 block = (mode_register & 3) << 5 | (outer << 1 & 0x10);
    return with_bits(block, jy || bit(outer, 4) ? 0x1F : 0x0F, inner);
}

u64 Host::Hsk007::chr_bank(u64 inner) const {
    return with_bits(hsk007_high_chr() << 8 | (outer << 1 & 0x80), jy || bit(outer, 7) ? 0xFF : 0x7F, inner);
}

u64 Host::Techline351::prg_bank(u64 inner, unsigned window) const {
    const u64 block = registers[1] >> 1 & 0xFE;
    const unsigned size = registers[2] >> 2 & 3;
    if (!bit(registers[2], 4)) return with_bits(block, size == 0 ? 0x1F : 0x0F, inner);

    // The chip is bypassed, and the processor's own address lines choose among 32, 16 or 8 KiB.
    return with_bits(block, size == 0 ? 3 : size == 1 ? 1 : 0, window);
}

u64 Host::Techline351::chr_bank(u64 inner) const {
    const u8 mode = registers[2];
    // The highest set bit among 7, 6 and 5 decides.
    const u64 inner_mask = bit(mode, 7) ? 0x07 : bit(mode, 6) ? 0x7F : bit(mode, 5) ? 0x1F : 0xFF;
    return with_bits(registers[0] << 1 & 0x1F8, inner_mask, inner);
}

u64 Host::Mindkids446::prg_bank(u64 inner, unsigned) const {
    return with_bits(outer, submapper == 2 ? mask : mask ^ 0xFF, inner);
}

u64 Host::Mindkids446::chr_bank(u64 inner) const {
    constexpr std::array<u8, 4> INNER_MASKS = {0xFF, 0xFF, 0x7F, 0x1F};
    return with_bits(chr_outer << 3, INNER_MASKS[flags >> 4 & 3], inner);
}

u64 Host::prg_bank(u64 inner, unsigned window) const {
    return std::visit([&](const auto& registers) { return registers.prg_bank(inner, window); }, board);
}

u64 Host::chr_bank(u64 inner) const {
    return std::visit([&](const auto& registers) { return registers.chr_bank(inner); }, board);
}

void translate_prg(Banked& b, const Host& host, unsigned window, unsigned size_kib, i64 bank) {
    const unsigned count = size_kib / 8;
    // Bank 3 of 16 KiB becomes banks 6 and 7 of 8 KiB. Bank -1 becomes -2 and -1, whose low bits
    // still count from the end.
    for (unsigned i = 0; i < count; ++i) b.map_prg(window + i, 8, host.prg_bank(bank * count + i, window + i));
}

void translate_chr(Banked& b, const Host& host, unsigned first, unsigned count, i64 bank) {
    for (unsigned i = 0; i < count; ++i) b.map_chr(first + i, 1, host.chr_bank(bank * count + i));
}

} // namespace trevane::cartridge::multiasic
