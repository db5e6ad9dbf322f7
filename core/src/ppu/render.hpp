#pragma once

#include "ppu/background.hpp"
#include "ppu/pixels.hpp"
#include "ppu/sprites.hpp"

namespace trevane {

/// One dot of a visible or pre-render line with rendering on.
template <Ppu::Path path>
inline void Ppu::render(u32 at) {
    using namespace ppu;
    const bool shown = path != Path::General || visible();
    const bool held = path == Path::General && dark;

    if (between(at, 2, 257)) {
        if (held) fill_backdrop();
        else if (shown) pixel(at);
        clock_shifters(held);
    }

    if (at == 0) {
        // An idle dot, on which the bus shows the start of a pattern fetch unless the frame was cut short.
        if (time - nt_340_time == dot_ticks) report<path>(bg_pattern());
    } else if (at <= 256) {
        if (at == 63 || at == 255) oam2_frozen = false;
        background_fetch<path>(at);
        if (at == 256) v.increment_y();
    } else if (at == 257) {
        if (!held) reload();
        oam_addr = 0;
        if (shown) lanes_shifted(WIDTH);
        sprite0_line = sprite0_next;
        sprite_fetch<path>(at);
        v.set(VramAddress::HORIZONTAL, t.bits);
    } else if (at <= 320) {
        oam_addr = 0;
        if (!shown && between(at, 280, 304)) v.set(VramAddress::VERTICAL, t.bits);
        sprite_fetch<path>(at);
    } else if (at <= 336) {
        if (at > 321) clock_shifters(held);
        background_fetch<path>(at);
        if (at == 321 && !oam2_frozen && ++oam2_fetch >= 32) {
            oam2_fetch = 0;
            oam2_frozen = true;
        }
        oam_bus = oam2[oam2_fetch % 32];
    } else if (at % 2 == 1) {
        // The line ends with two nametable fetches that nothing uses.
        if (at == 337 && !held) {
            shifters.shift(at_latch);
            reload();
        } else if (at == 339) {
            oam2_frozen = false;
            zh = true;
        }
        report<path>(v.nametable_address());
    } else {
        nt_latch = fetch<path>(v.nametable_address());
        if (at == 340) nt_340_time = time;
    }
}

/// While they are held, the shift registers can still take a tile that was finished during a fade.
inline void Ppu::clock_shifters(bool held) {
    if (!held) shifters.shift(at_latch);
    else if (std::exchange(reload_pending, false)) reload();
}

} // namespace trevane
