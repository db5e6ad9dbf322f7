/// What $2006 and $2007 do on the memory bus. While the unit is rendering they share it with the fetches, and
/// since the low address byte and the data travel on the same lines, each ends up as the other.

#include "ppu/bus.hpp"

#include "ppu/sprites.hpp"

namespace trevane {
using namespace ppu;

namespace {

constexpr u16 HIGH_LINES = 0x3F00;

} // namespace

void Ppu::bus_write(u16 address, u8 value) {
    if (address >= 0x2000)
        if (const auto page = cart->ciram_a10(address)) {
            ciram[cartridge::ciram_index(address, *page)] = value;
            return;
        }
    cart->ppu_write(address, value, time);
}

/// The address that rendering reads at a dot.
u16 Ppu::fetch_address(u32 at) const {
    if (at > 336) return v.nametable_address();
    const bool sprites = between(at, 257, 320);
    const u32 phase = fetch_phase(at);
    if (phase == 1) return sprites ? garbage : v.nametable_address();
    if (phase == 3) return sprites ? v.nametable_address() : v.attribute_address();
    return (sprites ? sprite_pattern() : bg_pattern()) + (phase == 7 ? 8 : 0);
}

/// The address that rendering puts out at a dot, to read it on the next.
u16 Ppu::ale_address(u32 at) const {
    if (at > 340) return bg_pattern();
    if (between(at, 257, 320) && !(at & 4)) return v.nametable_address();
    return fetch_address(at + 1);
}

/// Half-way through a fetch the low address byte is already latched, and no longer follows `v`.
void Ppu::hold_address_byte() {
    if (!octal) octal = fetch_address(dot + 1) & 0xFF;
}

/// With the address latch open during a read, each byte read selects the next until the latch closes.
void Ppu::read_2007_ale() {
    if (!rendering_now() || dot % 2 == 0) return;
    const u16 address = fetch_address(dot + 1);
    u8 low = octal.value_or(address);
    for (int round = 0; round < 7; ++round) low = bus_read<Path::General>((address & HIGH_LINES) | low);
    octal = low;
}

void Ppu::complete_2007_read() {
    if (!rendering_now()) {
        // The palette is inside the chip: the bus reaches the nametable beneath it.
        const u8 value = bus_read<Path::General>(v.on_bus() - (v.in_palette() ? 0x1000 : 0));
        if (!resetting) buffer = value;
    } else if (dot % 2 == 1) {
        hold_address_byte();
        refill_from_fetch = true;
    } else {
        const u16 high = fetch_address(dot + 2) & HIGH_LINES;
        u8 low = bus_data;
        for (int round = 0; round < 3; ++round) low = bus_read<Path::General>(high | low);
        buffer = bus_read<Path::General>(high | low);
        octal = low;
    }
    increment_after_2007();
}

void Ppu::write_2007(u8 value) {
    u16 address = v.on_bus();
    if (rendering_now())
        address = dot % 2 == 0 ? ale_address(dot + 1) : (ale_address(dot + 2) & HIGH_LINES) | value;
    if (address < 0x3F00) return bus_write(address, value);
    palette[palette_index(address)] = value & 0x3F;
    refresh_shades();
}

/// While rendering, `v` is wired as two scroll counters, and the increment clocks both.
void Ppu::increment_after_2007() {
    if (rendering_now()) {
        v.increment_x();
        v.increment_y();
    } else {
        v.bits = (v.bits + (ctrl & CTRL_STEP_32 ? 32 : 1)) & 0x7FFF;
        report<Path::General>(v.on_bus());
    }
}

void Ppu::copy_t() {
    if (rendering_now() && dot % 2 == 1) hold_address_byte();
    v = t;
    if (!rendering_now()) report<Path::General>(v.on_bus());
}

} // namespace trevane
