#pragma once

/// The sprites of the next line: found in OAM while this one is drawn, then fetched into the lanes.

#include "ppu/bus.hpp"

namespace trevane {
namespace ppu {

inline constexpr u8 COPY_BYTES_LEFT = 0x03;
inline constexpr u8 COPY_WRAPPED = 0x04; ///< The copy has run off the end of OAM.

constexpr u8 next_sprite(u8 oam_addr) { return (oam_addr & 0xFC) + 4; }

} // namespace ppu

inline bool Ppu::in_range(u32 row, u8 y) const {
    return row - y < 16 && (row - y < 8 || (ctrl & ppu::CTRL_TALL_SPRITES));
}

/// Dots 1 to 64 clear secondary OAM. From there to 256, odd dots read a byte of OAM and even dots act on it.
/// Answers whether this dot found a ninth sprite.
template <Ppu::Path path>
inline bool Ppu::evaluate(u32 at, u32 real_dot) {
    if (at <= 64) {
        oam_bus = 0xFF;
        if (at % 2 == 0) oam2[(real_dot - 1) / 2 % 32] = 0xFF;
    } else if (at % 2 == 1) {
        if (at == 65) {
            oam2_index = copying = 0;
            eval_done = sprite0_next = false;
            eval_hold = -1;
        }
        if (path == Path::General && eval_hold >= 0) oam_addr = std::exchange(eval_hold, -1);
        oam_bus = oam[oam_addr];
    } else {
        step_from = oam_addr;
        if (eval_done) {
            oam_bus = oam2[oam2_index % 32];
            oam_addr = ppu::next_sprite(oam_addr);
        } else if (oam2_index < 32) search_step(at);
        else return overflow_search_step();
    }
    return false;
}

inline void Ppu::search_step(u32 at) {
    using namespace ppu;
    oam2[oam2_index] = oam_bus;
    if (copying) [[unlikely]] {
        --copying;
        if (++oam2_index == 32) oam2_frozen = true;
        if (++oam_addr == 0) copying |= COPY_WRAPPED;
        if (copying & COPY_BYTES_LEFT) return;
        // The last byte goes through the range test too, and a miss realigns a misaligned address.
        if (!in_range(line, oam_bus)) oam_addr &= 0xFC;
        eval_done = std::exchange(copying, 0) & COPY_WRAPPED;
    } else if (in_range(line, oam_bus)) [[unlikely]] {
        if (at == 66) sprite0_next = true;
        copying = 3;
        ++oam2_index;
        ++oam_addr;
    } else {
        oam_addr = next_sprite(oam_addr);
        eval_done = oam_addr == 0;
    }
}

/// The search for a ninth sprite. After each miss it wrongly advances the byte along with the sprite, and so takes
/// tile numbers, attributes and X positions for Y positions.
inline bool Ppu::overflow_search_step() {
    const bool hit = in_range(line, std::exchange(oam_bus, oam2[0]));
    if (copying) {
        ++oam_addr;
        if (--copying) return false;
        if (!hit) oam_addr &= 0xFC;
        eval_done = true;
    } else if (hit) {
        copying = 3;
        ++oam_addr;
        return true;
    } else {
        eval_done = oam_addr >= 0xFC;
        oam_addr = ppu::next_sprite(oam_addr) | ((oam_addr + 1) & 3);
    }
    return false;
}

/// Dots 257 to 320 give each lane eight dots. The bus keeps the background's rhythm, so two useless nametable
/// fetches come before the pattern.
template <Ppu::Path path>
inline void Ppu::sprite_fetch(u32 at) {
    if (at == 257) sprite_count = visible() ? oam2_index / 4 : 8;
    read_sprite_byte(at);
    oam_bus = oam2[oam2_fetch % 32];

    switch (ppu::fetch_phase(at)) {
    case 0:
        garbage = v.nametable_address();
        report<path>(garbage);
        break;
    case 1: nt_latch = fetch<path>(with_low_byte(v.nametable_address(), garbage)); break;
    case 2: report<path>(v.nametable_address()); break;
    case 3: fetch<path>(v.nametable_address()); break;
    case 4: report<path>(sprite_pattern()); break;
    case 5: lanes[sprite_slot()].low = lane_bits(fetch<path>(sprite_pattern())); break;
    case 6: report<path>(sprite_pattern() | 8); break;
    case 7: lanes[sprite_slot()].high = lane_bits(fetch<path>(sprite_pattern() | 8)); break;
    }
}

/// The first four dots of a lane take its sprite out of secondary OAM.
inline void Ppu::read_sprite_byte(u32 at) {
    const u32 phase = ppu::fetch_phase(at);
    if (phase > 3) return;
    if (at == 257) oam2_fetch = 0;
    else if (!oam2_frozen) ++oam2_fetch;

    const u8 byte = oam2[oam2_fetch % 32];
    Lane& lane = lanes[sprite_slot()];
    switch (phase) {
    case 0: fetch_y = byte; break;
    case 1: fetch_tile = byte; break;
    case 2: lane.attributes = fetch_attr = byte; break;
    case 3:
        lane.x_count = byte;
        if (lane.start > time) lane.start = time + byte * dot_ticks;
        break;
    }
}

inline u16 Ppu::sprite_pattern() const {
    using namespace ppu;
    const u8 row = (line - fetch_y) ^ (fetch_attr & SPRITE_FLIP_Y ? 0xFF : 0);
    if (ctrl & CTRL_TALL_SPRITES)
        return (fetch_tile & 1) << 12 | (fetch_tile & 0xFE) << 4 | (row & 8) << 1 | (row & 7);
    return (ctrl & CTRL_SPRITE_TABLE) << 9 | fetch_tile << 4 | (row & 7);
}

/// The pre-render line has no search of its own: it fetches what is left in secondary OAM, as line 261 or 311
/// cut to eight bits.
inline u8 Ppu::lane_bits(u8 pattern) const {
    if (sprite_slot() >= sprite_count || (!visible() && !in_range(line % 256, fetch_y))) return 0;
    return fetch_attr & ppu::SPRITE_FLIP_X ? reversed_bits(pattern, 8) : pattern;
}

} // namespace trevane
