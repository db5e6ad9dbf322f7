#include "ppu/ppu.hpp"

namespace trevane {

void Ppu::Event::record(auto& r) {
    using enum Kind;
    r(due, up_to(WriteOamRefreshing, kind));
    if (kind == LatchMux) r(bits, value);
    else if (kind == Write2007 || kind == OamAddr || kind == WriteOamRefreshing) r(value);
}

template <class R>
void Ppu::record(R& r) {
    u64 pixel_count = picture.size();
    const auto only = [](u8 bits, u8& value) { return such_that([bits](u8 x) { return !(x & ~bits); }, value); };

    r(fixed(prerender_line), fixed(dot_ticks), ciram, below(64, palette), oam, oam2, fixed(pixel_count),
      below(512, picture));
    r(time, below(timing.lines, line), below(Timing::DOTS_PER_LINE, dot), nt_340_time, frame, fixed(watch),
      fixed(latch_decay_ticks), latch_times, events);
    r(read_in_flight_until, below(32, oam_corrupt), refill_from_fetch, below(256, octal), bus_data, last_pixel,
      prev_pixel, only(ppu::STATUS_FLAGS, status), oam_addr);
    r(v, nt_latch, at_byte, below(4, at_latch), lo_latch, hi_latch, shifters);
    r(oam_bus, within(0, 32, oam2_index), oam2_fetch, fetch_y, below(8, copying), within(-1, 255, eval_hold),
      step_from, eval_done, within(0, 8, sprite_count), sprite0_next, sprite0_line, fetch_tile, fetch_attr,
      within(0x2000, 0x2FFF, garbage), oam2_frozen, lanes, plan, zh, leaking, sprite_line);
    r(vbl_suppress, only(ppu::MASK_RENDERING, skip_sample), ctrl, mask, mux, on, target, waking, dark,
      within(0, 2, fading), reload_pending, t, below(8, x), w, buffer, latch, resetting, nmi);

    // The queue must drain: an event out of order or far ahead would hold up all that are scheduled behind it.
    // Overdue ones are simply applied on the next dot, short of an age at which their times would wrap.
    Ticks earliest = -(Ticks{1} << 62);
    for (const Event& event : events) {
        const Ticks wait = event.due - time;
        r.require(wait >= earliest && wait <= LONGEST_DELAY * dot_ticks);
        earliest = wait;
    }

    if (r.loaded()) {
        reported_a12 = A12_UNKNOWN;
        refresh_shades();
        unsettle();
    }
}
template void Ppu::record(state::Writer&);
template void Ppu::record(state::Reader&);

} // namespace trevane
