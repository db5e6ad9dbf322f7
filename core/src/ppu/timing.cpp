/// The frame, one dot at a time, and the queue through which register accesses take effect some dots late.
///
/// Times are compared by their difference wherever progress depends on it, so that no loaded time can stall the
/// unit.

#include <algorithm>
#include <limits>

#include "ppu/render.hpp"

namespace trevane {
using namespace ppu;

namespace {

constexpr u32 LAST_DOT = Timing::DOTS_PER_LINE - 1;

Ticks saturated_ticks(double ticks) {
    if (std::isnan(ticks)) return 0;
    if (ticks >= 0x1p63) return std::numeric_limits<Ticks>::max();
    return static_cast<Ticks>(std::max(ticks, -0x1p63));
}

} // namespace

Ppu::Ppu(const Timing& timing, cartridge::Built cartridge, double latch_decay_seconds, const PowerOn& power_on)
    : cart(std::move(cartridge)), timing(timing), time(power_on.ppu_time), dot(power_on.ppu_dot),
      status(power_on.ppu_status & STATUS_FLAGS), dot_ticks(timing.ppu_divider),
      stride_ticks(STRIDE_DOTS * dot_ticks),
      latch_decay_ticks(saturated_ticks(latch_decay_seconds * timing.master_hz)), prerender_line(timing.lines - 1),
      watch(cart->watches_ppu_address()), palette(power_on.palette) {
    if (!cart.plain_video() || (watch && !cart->watches_only_a12())) settled_path = Path::Steady;
    else settled_path = watch ? Path::Watched : Path::Direct;
    oam2.fill(0xFF);
    plan.fill(WIDTH);
    refresh_shades();
    unsettle();
}

void Ppu::reset() {
    ctrl = mask = mux = x = buffer = latch = fading = 0;
    t = {};
    w = on = target = waking = dark = reload_pending = nmi = false;
    resetting = true;
    refresh_shades();
    unsettle();
}

void Ppu::step() {
    time += dot_ticks;
    if (!events.empty()) apply_due_events();

    if (dot == LAST_DOT - 1 && line == prerender_line && frame % 2 && skip_sample && timing.skip_odd_dot) {
        // Odd frames are a dot short: the last fetch takes the place of the idle dot that starts line 0.
        nt_latch = fetch<Path::General>(v.nametable_address());
        nt_340_time = time;
        return next_line(true);
    }
    if (dot == LAST_DOT) next_line(false);
    else ++dot;
    dot_work();
}

[[gnu::flatten]] void Ppu::dot_work() {
    if (dot == 338) skip_sample = mask & MASK_RENDERING;

    if (!rendered_line()) {
        if (dot != 0 && dot % 2 == 0 && refreshing_oam()) ++oam_addr;
        if (dot == 1 && line == timing.vblank_line && !std::exchange(vbl_suppress, false)) {
            status |= STATUS_VBLANK;
            nmi = ctrl & CTRL_NMI;
        }
        waking = false;
        fading = 0;
        return;
    }

    if (dot == 1 && line == prerender_line) {
        status &= ~STATUS_FLAGS;
        resetting = nmi = false;
    }
    if (visible() && between(dot, 1, 256) && (mask & MASK_RENDERING))
        if (evaluate<Path::General>(dot, dot)) schedule(1, Event::Kind::Overflow);

    if (waking) wake();
    else if (fading) --fading ? fade() : after_fade();
    else if (on) {
        if (oam_corrupt && (mask & MASK_RENDERING)) corrupt_oam();
        render<Path::General>(dot);
        dark = false;
    } else fill_backdrop();
}

void Ppu::next_line(bool skipped) {
    if (visible() && timing.blank_border) blank_border();
    if (++line == timing.lines) {
        line = 0;
        ++frame;
    }
    dot = 0;
    line_start(skipped);
    unsettle();
}

void Ppu::line_start(bool skipped) {
    arm_lanes(skipped);
    if (visible() && on) plan_sprites(0);
}

/// Events that fall due together keep the order in which they were scheduled.
void Ppu::schedule(u32 dots, Event::Kind kind, u8 value, u8 bits) {
    const Ticks due = time + dots * dot_ticks;
    const auto later = std::ranges::find_if(events, [due](const Event& event) { return event.due - due > 0; });
    events.insert(later, {due, kind, value, bits});
    unsettle();
}

void Ppu::apply_due_events() {
    auto next = events.begin();
    while (next != events.end() && next->due - time <= 0) apply(*next++);
    events.erase(events.begin(), next);
}

/// An event comes before the work of its dot, so `dot` is still the one before. None of them schedules another.
void Ppu::apply(const Event& event) {
    using enum Event::Kind;
    switch (event.kind) {
    case WakeUp: wake_up(); break;
    case TurnOff: turn_off(); break;
    case LatchMux: latch_mux(event.bits, event.value); break;
    case Overflow: status |= STATUS_OVERFLOW; break;
    case Read2007Ale: read_2007_ale(); break;
    case Complete2007Read: complete_2007_read(); break;
    case CopyT: copy_t(); break;
    case Write2007: write_2007(event.value); break;
    case IncrementAfter2007: increment_after_2007(); break;
    case OamAddr: oam_addr = event.value; break;
    case WriteOamRefreshing: write_oam_refreshing(event.value); break;
    }
}

} // namespace trevane
