/// Switching rendering off and on. Neither is instant: going off, the pipeline runs on for two dots with nothing
/// driving the bus (the fade); coming on, it spends one dot waking and one dot dark.

#include <algorithm>

#include "ppu/render.hpp"

namespace trevane {
using namespace ppu;

namespace {

constexpr bool shifts_at(u32 dot) { return between(dot, 2, 257) || between(dot, 322, 337); }

} // namespace

void Ppu::write_mask(u8 value, u8 data_bus) {
    const bool enabled = value & MASK_RENDERING;
    if (!enabled && rendering_now()) interrupt_sprite_work();
    else if (enabled && visible()) oam_corrupt.reset();

    mask = value;
    if (std::exchange(target, enabled) != enabled)
        schedule(2, enabled ? Event::Kind::WakeUp : Event::Kind::TurnOff);
    schedule(2, Event::Kind::LatchMux, value, MASK_BACKGROUND | MASK_LEFT_BACKGROUND);
    schedule(3, Event::Kind::LatchMux, value, MASK_SPRITES | MASK_LEFT_SPRITES);
    refresh_shades();
    tint_recent_pixels(data_bus);
}

/// Primary and secondary OAM are one dynamic memory. The row that the secondary address selects when rendering
/// stops is left open, and takes the contents of the next row that is opened.
void Ppu::interrupt_sprite_work() {
    if (visible() && between(dot, 65, 255) && (mask & MASK_RENDERING)) last_eval_step();
    oam_corrupt = oam2_row();
}

void Ppu::last_eval_step() {
    if (dot % 2 == 0) oam_addr = step_from + 1;
    oam2_index = std::min<u64>(oam2_index + (copying & COPY_BYTES_LEFT), 32);
    copying = 0;
}

u64 Ppu::oam2_row() const {
    if (between(dot, 1, 64)) return (dot - 1) / 2;
    if (between(dot, 65, 256)) return (oam2_index + 3) & 0x1C;
    return oam2_fetch % 32;
}

void Ppu::corrupt_oam() {
    const u64 row = *std::exchange(oam_corrupt, std::nullopt);
    for (u32 n = 0; n < 8; ++n) oam[8 * row + n] = oam[(oam_addr & 0xF8) + n];
    oam2[row] = oam2[0];
}

void Ppu::wake_up() {
    on = waking = true;
    fading = 0;
}

void Ppu::turn_off() {
    on = waking = false;
    fading = 2;
    if (visible() && dot <= 256) lanes_shifted(std::min(dot + 1, WIDTH));
}

void Ppu::wake() {
    waking = false;
    dark = true;
    fill_backdrop();
    if (dot % 2 == 1) {
        // An attribute fetch that starts now is too late for its address, and gets the nametable's.
        const bool late = fetch_phase(dot) == 2 && !between(dot, 257, 320);
        if (late) octal = v.low_byte();
        report<Path::General>(late ? v.nametable_address() : fetch_address(dot + 1));
    }
    if (visible() && dot < 256) plan_sprites(dot);
}

/// The background is gone at once, the sprites a dot later.
void Ppu::fade() {
    const u8 sprite = visible() && between(dot, 2, 257) ? sprite_line[dot - 2] : 0;
    if (sprite && shows(MASK_SPRITES, MASK_LEFT_SPRITES, dot)) set_pixel(shades[sprite & PIXEL_PALETTE_INDEX]);
    else fill_backdrop();
    if (shifts_at(dot)) shifters.shift(at_latch);

    if (between(dot, 1, 256) || between(dot, 321, 336)) background_fade();
    else if (between(dot, 258, 320)) sprite_fade();
    else if (dot == 257 || dot == 337) reload();

    if (dot == 256) v.increment_y();
    if (dot == 257) v.set(VramAddress::HORIZONTAL, t.bits);
}

/// No memory is read, so each latch takes the low address byte.
void Ppu::background_fade() {
    switch (fetch_phase(dot)) {
    case 0:
        if (dot > 1) reload();
        break;
    case 1: nt_latch = v.low_byte(); break;
    case 3: at_byte = v.attribute_address(); break;
    case 5: lo_latch = v.low_byte(); break;
    case 7:
        hi_latch = v.low_byte();
        finish_tile();
        reload_pending = true;
        break;
    }
}

void Ppu::sprite_fade() {
    read_sprite_byte(dot);
    if (fetch_phase(dot) == 5) lanes[sprite_slot()].low = lane_bits(v.low_byte());
    if (fetch_phase(dot) == 7) lanes[sprite_slot()].high = lane_bits(v.low_byte());
}

void Ppu::after_fade() {
    fill_backdrop();
    if (!shifts_at(dot)) return;
    shifters.shift(at_latch);
    if (std::exchange(reload_pending, false)) reload();
}

} // namespace trevane
