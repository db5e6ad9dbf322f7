#pragma once

/// The picture unit's memory bus, as the dot pipeline uses it.

#include "ppu/ppu.hpp"

namespace trevane {

template <Ppu::Path path>
inline void Ppu::report(u16 address) {
    const u16 a12 = address & 0x1000;
    if (path == Path::Watched ? a12 == reported_a12 : path == Path::Direct || !watch) [[likely]]
        return;
    reported_a12 = a12;
    cart->ppu_address(address, time);
}

template <Ppu::Path path>
inline u8 Ppu::bus_read(u16 address) {
    if (path == Path::General || path == Path::Steady) return cart->video_cycle(address, ciram, time);
    if (address >= 0x2000)
        if (const auto page = cart.banked().base_ciram_a10(address))
            return ciram[cartridge::ciram_index(address, *page)];
    return cart.banked().base_ppu_read(address).value_or(address);
}

/// A read made for rendering, with which an access to $2007 can collide.
template <Ppu::Path path>
inline u8 Ppu::fetch(u16 address) {
    if (path == Path::General && octal) address = with_low_byte(address, *std::exchange(octal, std::nullopt));
    bus_data = bus_read<path>(address);
    if (path == Path::General && std::exchange(refill_from_fetch, false)) buffer = bus_data;
    return bus_data;
}

} // namespace trevane
