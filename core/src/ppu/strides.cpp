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

/// A stride from any later dot runs into the next line.
constexpr u32 LAST_START = 337;

/// The dots from which a stride has nothing to do but repeat the work of the last tile or lane.
struct Stretch {
    u32 first, last;

    constexpr bool has(u32 dot) const { return between(dot, first, last); }
};
constexpr Stretch CLEARING = {9, 59}, SEARCHING = {66, 251}, LOADING = {257, 317}, PREFETCHING = {321, 333};

/// The earliest dot whose stride does the same work as this one's. Some sixty strides serve the whole line.
constexpr u32 first_alike(u32 dot) {
    for (const Stretch& stretch : {CLEARING, SEARCHING, LOADING, PREFETCHING})
        if (stretch.has(dot)) return stretch.first + (dot - stretch.first) % 8;
    return dot;
}

} // namespace

struct Ppu::Strides {
    using Table = std::array<Stride, Timing::DOTS_PER_LINE>;

    [[gnu::flatten]] static void stepping(Ppu& p) {
        for (u32 n = 0; n < STRIDE_DOTS; ++n) p.step();
        p.strides = table_for(p).data();
    }

    /// Between the frames, and wherever else no pixel and no fetch is due.
    static void idle(Ppu& p) {
        if (p.refreshing_oam()) p.oam_addr += 1 + p.dot % 2;
        advance(p, STRIDE_DOTS);
    }

    /// Three pixels with rendering off.
    static void blank(Ppu& p) {
        advance(p, STRIDE_DOTS);
        const Shade shade = p.backdrop();
        set_pixels(p, shade, shade, shade);
    }

    /// Anywhere on a visible line with rendering on. Kept out of `watched`, which would then save registers first.
    template <Path path, u32 from>
    [[gnu::flatten, gnu::noinline]] static void rendering(Ppu& p) {
        if constexpr (CLEARING.has(from) || SEARCHING.has(from)) mid_line<path, from>(p);
        else {
            const Ninths ninths = {whole_dot<path>(p, from + 1), whole_dot<path>(p, from + 2),
                                   whole_dot<path>(p, from + 3)};
            flag_overflow(p, ninths, 0);
        }
    }

    /// Outside the sprite fetches, A12 stays low if the background's tiles are at $0000, as is the rule on
    /// cartridges that watch it. Then there is nothing to tell them.
    template <u32 from>
    static void watched(Ppu& p) {
        constexpr bool fetches_sprites = from + STRIDE_DOTS >= LOADING.first && from < PREFETCHING.first;
        const bool stays_low = !fetches_sprites && p.reported_a12 == 0 && !(p.ctrl & CTRL_BACKGROUND_TABLE);
        if (stays_low) rendering<Path::Direct, from>(p);
        else rendering<Path::Watched, from>(p);
    }

    /// The first dot of `rendering` by itself.
    template <u32 from>
    [[gnu::flatten]] static void single_dot(Ppu& p) {
        if (whole_dot<Path::Steady>(p, from + 1)) p.schedule(1, Event::Kind::Overflow);
    }

    /// For each dot of a stride, whether it found a ninth sprite.
    struct Ninths {
        bool first, second, third;
    };

    /// The flag rises a dot late, which for the last dot is after the stride.
    static void flag_overflow(Ppu& p, Ninths found, u32 dots_left) {
        if (found.first || found.second) p.status |= STATUS_OVERFLOW;
        if (found.third) [[unlikely]]
            p.schedule(dots_left + 1, Event::Kind::Overflow);
    }

    template <Path path>
    static bool whole_dot(Ppu& p, u32 at) {
        advance(p, 1);
        if (at == 338) p.skip_sample = p.mask & MASK_RENDERING;
        const bool ninth = at <= 256 && p.evaluate<path>(at, p.dot);
        p.render<path>(at);
        return ninth;
    }

    /// Away from the edges the search, the background and the output do not touch each other, so each of them can
    /// do its three dots in one go.
    template <Path path, u32 from>
    static void mid_line(Ppu& p) {
        const u32 start = p.dot;
        const Ninths ninths = {p.evaluate<path>(from + 1, start + 1), p.evaluate<path>(from + 2, start + 2),
                               p.evaluate<path>(from + 3, start + 3)};
        flag_overflow(p, ninths, STRIDE_DOTS);

        const u32 a = background_dot<path>(p, from + 1);
        const u32 b = background_dot<path>(p, from + 2);
        const u32 c = background_dot<path>(p, from + 3);
        if (path == Path::Direct) advance(p, STRIDE_DOTS);
        else p.dot += STRIDE_DOTS;

        u32 sprites; // A fourth pixel is looked at only because that is quicker.
        std::memcpy(&sprites, &p.sprite_line[u8(p.dot - 4)], sizeof sprites);
        if (sprites || !(p.mux & MASK_BACKGROUND)) [[unlikely]]
            mix_pixels(p, a, b, c);
        else set_pixels(p, p.shades[a], p.shades[b], p.shades[c]);
    }

    template <Path path>
    static u32 background_dot(Ppu& p, u32 at) {
        if (path != Path::Direct) p.time += p.dot_ticks; // Only a cartridge that is called asks the time.
        const u32 background = p.shifters.pixel(p.x);
        p.shifters.shift(p.at_latch);
        p.background_fetch<path>(at);
        return background;
    }

    [[gnu::noinline, gnu::flatten]] static void mix_pixels(Ppu& p, u32 a, u32 b, u32 c) {
        const u8* sprites = &p.sprite_line[u8(p.dot - 4)];
        const auto mixed = [&p](u32 background, u8 sprite) {
            return p.shades[p.multiplex(background, sprite, SEARCHING.first)];
        };
        set_pixels(p, mixed(a, sprites[0]), mixed(b, sprites[1]), mixed(c, sprites[2]));
    }

    /// `set_pixel` for the three dots just passed.
    static void set_pixels(Ppu& p, const Shade& a, const Shade& b, const Shade& c) {
        const i64 index = p.line * WIDTH + p.dot - 2;
        u16* last = &p.picture[index];
        last[-2] = a.colour;
        last[-1] = b.colour;
        last[0] = c.colour;
        p.prev_pixel = {index - 1, b.value, p.time - p.dot_ticks};
        p.last_pixel = {index, c.value, p.time};
    }

    static void advance(Ppu& p, u32 dots) {
        p.time += dots * p.dot_ticks;
        p.dot += dots;
    }

    /// With no rendering to do, what remains are the flags of dot 1 and the sample of dot 338. Those are stepped.
    static constexpr Table quiet_table(bool with_pixels) {
        Table table;
        for (u32 dot = 0; dot < table.size(); ++dot) {
            if (with_pixels && between(dot, 1, 254)) table[dot] = blank;
            else table[dot] = between(dot, with_pixels ? 257 : 1, 334) ? idle : stepping;
        }
        return table;
    }

    static constexpr Table stepping_table() {
        Table table;
        table.fill(stepping);
        return table;
    }

    template <Path path, u32 from>
    static constexpr Stride stride_for() {
        return path == Path::Watched ? watched<from> : rendering<path, from>;
    }

    template <Path path, u32... dots>
    static constexpr Table rendering_table(std::integer_sequence<u32, dots...>) {
        Table table = stepping_table();
        std::ranges::copy(std::initializer_list<Stride>{stride_for<path, first_alike(dots)>()...}, table.begin());
        return table;
    }

    template <u32... dots>
    static constexpr Table single_dot_table(std::integer_sequence<u32, dots...>) {
        return {single_dot<first_alike(dots)>...};
    }

    static const Table& table_for(const Ppu& p) {
        if (!p.events.empty() || p.waking || p.fading) return STEPPING;
        if (!p.rendered_line()) return IDLE;

        const bool enabled = p.mask & MASK_RENDERING;
        if (!p.on && !enabled) return p.visible() ? BLANK : IDLE;

        const bool disturbed = p.dark || p.oam_corrupt || p.octal || p.refill_from_fetch || p.eval_hold >= 0;
        if (!p.on || !enabled || !p.visible() || disturbed) return STEPPING;
        return p.settled_path == Path::Direct ? DIRECT : p.settled_path == Path::Watched ? WATCHED : STEADY;
    }

    static constexpr std::make_integer_sequence<u32, LAST_START + 1> STARTS = {};
    static const Table STEPPING, IDLE, BLANK, STEADY, WATCHED, DIRECT, SINGLE_DOTS;
};

constinit const Ppu::Strides::Table Ppu::Strides::STEPPING = stepping_table();
constinit const Ppu::Strides::Table Ppu::Strides::IDLE = quiet_table(false);
constinit const Ppu::Strides::Table Ppu::Strides::BLANK = quiet_table(true);
constinit const Ppu::Strides::Table Ppu::Strides::STEADY = rendering_table<Path::Steady>(STARTS);
constinit const Ppu::Strides::Table Ppu::Strides::WATCHED = rendering_table<Path::Watched>(STARTS);
constinit const Ppu::Strides::Table Ppu::Strides::DIRECT = rendering_table<Path::Direct>(STARTS);
constinit const Ppu::Strides::Table Ppu::Strides::SINGLE_DOTS = single_dot_table(STARTS);

void Ppu::unsettle() { strides = Strides::STEPPING.data(); }

/// A register access splits its cycle into shorter runs, and PAL's long cycles leave a dot over.
void Ppu::catch_up(Ticks until) {
    while (until - time > stride_ticks - dot_ticks) strides[dot](*this);
    while (until - time > 0) {
        const bool settled = strides != Strides::STEPPING.data();
        if (settled && on && visible() && dot <= LAST_START) Strides::SINGLE_DOTS[dot](*this);
        else step();
    }
}

} // namespace trevane
