/// The fast path. A processor cycle is three dots, or now and then four on PAL, and nearly always the unit is in a
/// settled state in which the position in the line alone decides what those dots do. So each settled state has a
/// table with a stride for every dot: the pipeline's own code, compiled for that position with its decisions made.
///
/// Whatever may end a settled state calls `unsettle`. Strides are then plain steps until the unit has settled
/// again.

#include <algorithm>

#include "ppu/render.hpp"

namespace trevane {
using namespace ppu;

namespace {

/// Later strides would reach the last three dots of the line, where the frame's bookkeeping is done.
constexpr u32 LAST_START = 334;

/// The earliest dot from which the next three do the same work as from this one. Within each stretch the work
/// repeats with every tile or lane, so that some sixty strides serve the whole line.
constexpr u32 first_alike(u32 dot) {
    constexpr std::pair<u32, u32> STRETCHES[] = {{9, 59}, {66, 251}, {257, 317}, {321, 333}};
    for (const auto& [first, last] : STRETCHES)
        if (between(dot, first, last)) return first + (dot - first) % 8;
    return dot;
}

} // namespace

struct Ppu::Strides {
    using Table = std::array<Stride, Timing::DOTS_PER_LINE>;

    static void stepping(Ppu& ppu) {
        for (u32 n = 0; n < STRIDE_DOTS; ++n) ppu.step();
        ppu.strides = table_for(ppu).data();
    }

    /// Between the frames, and on the pre-render line with rendering off.
    static void idle(Ppu& ppu) {
        if (ppu.refreshing_oam()) ppu.oam_addr += 1 + ppu.dot % 2;
        ppu.time += ppu.stride_ticks;
        ppu.dot += STRIDE_DOTS;
    }

    /// A visible line with rendering off.
    [[gnu::flatten]] static void blank(Ppu& ppu) {
        for (u32 n = 0; n < STRIDE_DOTS; ++n) {
            advance(ppu);
            ppu.backdrop_pixel();
        }
    }

    template <Path path, u32 from>
    [[gnu::flatten]] static void rendering(Ppu& ppu) {
        rendered_dot<path>(ppu, from + 1);
        rendered_dot<path>(ppu, from + 2);
        rendered_dot<path>(ppu, from + 3);
        // The search may have found a ninth sprite. Nothing within the stride looks at the flag that this raises.
        if (between(from, 63, 255) && !ppu.events.empty()) ppu.apply_due_events();
    }

    template <Path path>
    static void rendered_dot(Ppu& ppu, u32 at) {
        advance(ppu);
        if (at <= 256) ppu.evaluate(at);
        ppu.render<path>(at);
    }

    static void advance(Ppu& ppu) {
        ppu.time += ppu.dot_ticks;
        ++ppu.dot;
    }

    /// Dot 1 changes the status flags, so the stride that contains it is stepped as well.
    static constexpr Table filled_with(Stride stride) {
        Table table;
        for (u32 dot = 0; dot < table.size(); ++dot) table[dot] = between(dot, 1, LAST_START) ? stride : stepping;
        return table;
    }

    template <Path path, u32... dots>
    static constexpr Table rendering_table(std::integer_sequence<u32, dots...>) {
        Table table = filled_with(stepping);
        std::ranges::copy(std::initializer_list<Stride>{rendering<path, first_alike(dots)>...}, table.begin());
        return table;
    }

    static const Table STEPPING, IDLE, BLANK, STEADY, DIRECT;

    static const Table& table_for(const Ppu& ppu) {
        if (!ppu.events.empty() || ppu.waking || ppu.fading) return STEPPING;
        if (!ppu.rendered_line()) return IDLE;

        const bool enabled = ppu.mask & MASK_RENDERING;
        if (!ppu.on && !enabled) return ppu.visible() ? BLANK : IDLE;

        const bool disturbed = ppu.dark || ppu.oam_corrupt || ppu.octal || ppu.refill_from_fetch;
        if (!ppu.on || !enabled || !ppu.visible() || disturbed) return STEPPING;
        return !ppu.watch && ppu.cart.plain_video() ? DIRECT : STEADY;
    }
};

constexpr std::make_integer_sequence<u32, LAST_START + 1> STARTS;
constinit const Ppu::Strides::Table Ppu::Strides::STEPPING = filled_with(stepping);
constinit const Ppu::Strides::Table Ppu::Strides::IDLE = filled_with(idle);
constinit const Ppu::Strides::Table Ppu::Strides::BLANK = filled_with(blank);
constinit const Ppu::Strides::Table Ppu::Strides::STEADY = rendering_table<Path::Steady>(STARTS);
constinit const Ppu::Strides::Table Ppu::Strides::DIRECT = rendering_table<Path::Direct>(STARTS);

void Ppu::unsettle() { strides = Strides::STEPPING.data(); }

void Ppu::catch_up(Ticks until) {
    while (until - time > stride_ticks - dot_ticks) strides[dot](*this);
    while (until - time > 0) step();
}

} // namespace trevane
