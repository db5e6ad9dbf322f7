#include "cartridge/boards/konami/vrc24.hpp"

#include <algorithm>

namespace trevane::cartridge::konami {
namespace {

constexpr u16 A0 = 1 << 0, A1 = 1 << 1, A2 = 1 << 2, A3 = 1 << 3, A6 = 1 << 6, A7 = 1 << 7;
constexpr bool VRC2 = true, VRC4 = false;

/// Submapper 0 does not say which of two boards it is. Their games keep off each other's lines, so it gets both.
constexpr VrcWiring VRC_WIRING[] = {
    {21, 0, A1 | A6, A2 | A7, VRC4}, // either of the next two
    {21, 1, A1, A2, VRC4},           // VRC4a
    {21, 2, A6, A7, VRC4},           // VRC4c
    {22, 0, A1, A0, VRC2},           // VRC2a
    {23, 0, A0 | A2, A1 | A3, VRC4}, // either of the next two
    {23, 1, A0, A1, VRC4},           // VRC4f
    {23, 2, A2, A3, VRC4},           // VRC4e
    {23, 3, A0, A1, VRC2},           // VRC2b
    {25, 0, A1 | A3, A0 | A2, VRC4}, // either of the next two
    {25, 1, A1, A0, VRC4},           // VRC4b
    {25, 2, A3, A2, VRC4},           // VRC4d
    {25, 3, A1, A0, VRC2},           // VRC2c
};

std::vector<u32> line_numbers(u16 mask) {
    std::vector<u32> lines;
    for (u32 line = 0; line < 16; ++line)
        if (bit(mask, line)) lines.push_back(line);
    return lines;
}

} // namespace

const VrcWiring* vrc_wiring(u16 mapper, u8 submapper) {
    for (const VrcWiring& wiring : VRC_WIRING)
        if (wiring.mapper == mapper && wiring.submapper == submapper) return &wiring;
    return nullptr;
}

RomImage rewired(RomImage image, u16 mapper, u8 submapper) {
    image.info.mapper = mapper;
    image.info.submapper = submapper;
    return image;
}

Vrc24::Vrc24(const BoardInfo& info) {
    const VrcWiring* wiring = vrc_wiring(info.mapper, info.submapper);
    if (!wiring) stop("a VRC2 or VRC4 built without a wiring");
    vrc2 = wiring->vrc2;
    counts_m2 = !vrc2;
    halve_chr = info.mapper == 22;
    lines0 = line_numbers(wiring->a0);
    lines1 = line_numbers(wiring->a1);
}

unsigned Vrc24::register_(u16 address) const {
    const auto high = [address](u32 line) { return bit(address, line); };
    return std::ranges::any_of(lines0, high) | std::ranges::any_of(lines1, high) << 1;
}

} // namespace trevane::cartridge::konami
