/// The eight registers, as the processor sees them.

#include "ppu/sprites.hpp"

namespace trevane {
using namespace ppu;

u8 Ppu::read_register(unsigned number) {
    switch (number) {
    case 2: return read_status();
    case 4: return drive(read_oam());
    case 7: return read_data();
    default: return decayed_latch();
    }
}

void Ppu::write_register(unsigned number, u8 value, bool from_cpu, u8 previous, Ticks delay) {
    drive(value);
    if (resetting && (number == 0 || number == 1 || number == 5 || number == 6)) return;
    switch (number) {
    case 0:
        ctrl = value;
        t.set(VramAddress::NAMETABLE_X | VramAddress::NAMETABLE_Y, value << 10);
        nmi = (ctrl & CTRL_NMI) && (status & STATUS_VBLANK);
        break;
    case 1: write_mask(value, from_cpu ? previous : value); break;
    case 3: write_oam_addr(value, delay); break;
    case 4: write_oam(value); break;
    case 5: write_scroll(value); break;
    case 6: write_address(value); break;
    case 7:
        schedule(4, Event::Kind::Write2007, value);
        schedule(5, Event::Kind::IncrementAfter2007);
        break;
    }
}

/// Drives some of the port's data lines, and answers what all of them then hold.
u8 Ppu::drive(u8 value, u8 bits) {
    for (u32 n = 0; n < 8; ++n)
        if (bit(bits, n)) latch_times[n] = time;
    return latch = with_bits(latch, bits, value);
}

/// A line that is not driven keeps its charge for a while, and then reads 0.
u8 Ppu::decayed_latch() {
    for (u8 charged = latch; charged; charged &= charged - 1) {
        const int n = std::countr_zero(charged);
        if (latch_times[n] < time - latch_decay_ticks) latch &= ~(1 << n);
    }
    return latch;
}

u8 Ppu::read_status() {
    decayed_latch();
    const u8 value = drive(status, STATUS_FLAGS);
    // The read is still clearing the flag on the next dot, so a flag due then never rises.
    if (line == timing.vblank_line && dot == 0) vbl_suppress = true;
    status &= ~STATUS_VBLANK;
    nmi = w = false;
    return value;
}

u8 Ppu::read_oam() const {
    if (!rendering_now()) return oam[oam_addr];
    return line == prerender_line && between(dot, 1, 64) ? 0xFF : oam_bus;
}

/// Only the palette answers at once. Everything else comes from the buffer that the previous read filled.
u8 Ppu::read_data() {
    if (time >= read_in_flight_until) {
        read_in_flight_until = time + 5 * dot_ticks;
        if (rendering_now()) schedule(3, Event::Kind::Read2007Ale);
        schedule(5, Event::Kind::Complete2007Read);
    }
    if (!v.in_palette()) return drive(buffer);
    decayed_latch();
    return drive(shade_of(palette[palette_index(v.bits)]).colour, 0x3F);
}

void Ppu::write_oam_addr(u8 value, Ticks delay) {
    if (!timing.pal_oam) {
        oam_addr = value;
        if (visible() && (mask & MASK_RENDERING) && between(dot, 65, 255) && dot % 2 == 1) {
            eval_hold = value;
            unsettle();
        }
    } else if (!refreshing_oam() || delay != 1) {
        // At that one alignment the write loses against the refresh.
        schedule(4, Event::Kind::OamAddr, value);
    }
}

void Ppu::write_oam(u8 value) {
    if (rendering_now()) oam_addr = next_sprite(oam_addr);
    else if (refreshing_oam()) schedule(4, Event::Kind::WriteOamRefreshing, value);
    else {
        store_oam(value);
        ++oam_addr;
    }
}

/// The write's own increment is lost where it coincides with one of the refresh.
void Ppu::write_oam_refreshing(u8 value) {
    store_oam(value);
    if (dot % 2 == 0) ++oam_addr;
}

/// Bits 2 to 4 of an attribute byte have no cells.
void Ppu::store_oam(u8 value) { oam[oam_addr] = oam_addr % 4 == 2 ? value & 0xE3 : value; }

void Ppu::write_scroll(u8 value) {
    if (w) t.set(VramAddress::FINE_Y | VramAddress::COARSE_Y, value << 12 | (value >> 3) << 5);
    else {
        t.set(VramAddress::COARSE_X, value >> 3);
        x = value & 7;
    }
    w = !w;
}

void Ppu::write_address(u8 value) {
    if (w) {
        t.set(0x00FF, value);
        schedule(3, Event::Kind::CopyT);
    } else t.set(0x7F00, (value & 0x3F) << 8);
    w = !w;
}

} // namespace trevane
