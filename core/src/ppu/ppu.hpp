#pragma once

#include "cartridge/slot.hpp"
#include "machine.hpp"
#include "ppu/bits.hpp"
#include "ppu/shifters.hpp"
#include "ppu/vram_address.hpp"

namespace trevane {

/// The picture unit, dot by dot: the 2C02, the PAL 2C07 and the Dendy's UA6538.
///
/// It has no clock of its own; the board has it catch up on every processor cycle. `step` defines what a dot does.
/// Most cycles take a stride instead, which is three steps with their decisions made in advance (strides.cpp).
class Ppu {
public:
    static constexpr u32 WIDTH = 256;
    static constexpr u32 HEIGHT = 240;

    Ppu(const Timing& timing, cartridge::Built cartridge, double latch_decay_seconds, const PowerOn& power_on = {});

    void reset();

    /// Advances to the first dot at or after `until`.
    void run_to(Ticks until) {
        const u64 overshoot = time + stride_ticks - until;
        if (overshoot < u64(dot_ticks)) [[likely]]
            strides[dot](*this);
        else catch_up(until);
    }

    /// One dot, the plain way, which every stride must match.
    void step();

    /// Registers are numbered 0 to 7.
    u8 read_register(unsigned number);

    /// What a read has become by the end of its cycle: only the vblank flag is latched when it starts.
    u8 end_read(unsigned number, u8 value) const {
        return number == 2 ? with_bits(value, ppu::STATUS_SPRITE0_HIT | ppu::STATUS_OVERFLOW, status) : value;
    }

    /// How much earlier in its cycle than the others a write to this register lands.
    Ticks write_lead(unsigned number) const { return number == 3 && !timing.pal_oam ? 8 : 0; }

    /// `previous` is what the data bus held before the write, and `delay` how far the unit has run past it.
    void write_register(unsigned number, u8 value, bool from_cpu, u8 previous, Ticks delay);
    void oam_dma_write(u8 value) { write_register(4, value, false, value, 0); }

    template <class R>
    void record(R& r);

    cartridge::Slot cart;

    /// The reset state lasts until the pre-render line. In it $2000, $2001, $2005 and $2006 cannot be written.
    /// The board clears it on the models that are switched on without one.
    bool resetting = true;

    // For others to read.
    Timing timing;
    Ticks time; ///< When `dot` was processed.
    u32 line = 0;
    u32 dot;       ///< The last one processed, 0 to 340.
    i64 frame = 0; ///< Advances at the start of line 0.
    u8 status;
    bool nmi = false;
    std::array<u16, WIDTH * HEIGHT> picture = {}; ///< Palette values, with the emphasis in bits 6 to 8.

private:
    /// The delayed effect of a register access.
    struct Event {
        enum class Kind {
            WakeUp,
            TurnOff,
            LatchMux,
            Overflow,
            Read2007Ale,
            Complete2007Read,
            CopyT,
            Write2007,
            IncrementAfter2007,
            OamAddr,
            WriteOamRefreshing,
        };

        Ticks due = 0;
        Kind kind = {};
        u8 value = 0;
        u8 bits = 0; ///< Those of `value` that `LatchMux` takes.

        void record(auto& r);
    };

    /// One of the eight units that each draw one sprite of a line.
    struct Lane {
        u8 low = 0, high = 0; ///< The pattern planes, already flipped.
        u8 attributes = 0;
        u8 x_count = 0;  ///< The X position, until the next line arms it.
        Ticks start = 0; ///< When the first pixel is due.

        void record(auto& r) { r(low, high, attributes, x_count, start); }
    };

    /// A palette value, and the picture entry that greyscale and emphasis make of it.
    struct Shade {
        u16 colour = 0;
        u8 value = 0;
    };

    /// A pixel on its way out, which a write to $2001 can still tint.
    struct RecentPixel {
        i64 index = -1;
        u8 value = 0;
        Ticks time = -1;

        void record(auto& r) { r(within(-1, WIDTH * HEIGHT - 1, index), below(64, value), time); }
    };

    /// What the dot pipeline may take for granted.
    enum class Path {
        General, ///< Nothing.
        Steady,  ///< A visible line, rendering long since on, and no register access still at work.
        Watched, ///< That, and a cartridge of plain bank windows that wants to know only when A12 changes.
        Direct,  ///< That, and a cartridge that need not be called at all.
    };

    using Stride = void (*)(Ppu&);
    struct Strides;
    static constexpr u32 STRIDE_DOTS = 3;
    static constexpr u32 LONGEST_DELAY = 5; ///< Of an event, in dots.

    // timing.cpp
    void dot_work();
    void next_line(bool skipped);
    void line_start(bool skipped);
    void schedule(u32 dots, Event::Kind kind, u8 value = 0, u8 bits = 0);
    void apply_due_events();
    void apply(const Event& event);
    bool visible() const { return line < HEIGHT; }
    bool rendered_line() const { return visible() || line == prerender_line; }
    bool rendering_now() const { return on && rendered_line(); }
    bool refreshing_oam() const {
        return timing.oam_refresh && ppu::between(line, timing.oam_refresh->first, timing.oam_refresh->second);
    }

    // strides.cpp
    [[gnu::noinline]] void catch_up(Ticks until);
    void unsettle();

    // In the dot pipeline `at` chooses the work and `dot` says where it goes. A step passes `dot` itself; a stride
    // passes a constant that has the same work.

    // render.hpp
    template <Path path>
    void render(u32 at);
    void clock_shifters(bool held);

    // background.hpp
    template <Path path>
    void background_fetch(u32 at);
    void finish_tile();
    void reload() { shifters.reload(lo_latch, hi_latch, at_latch); }
    u16 bg_pattern() const { return (ctrl & ppu::CTRL_BACKGROUND_TABLE) << 8 | nt_latch << 4 | v.fine_y(); }

    // sprites.hpp, lanes.cpp
    template <Path path>
    [[nodiscard]] bool evaluate(u32 at, u32 real_dot);
    void search_step(u32 at);
    bool overflow_search_step();
    template <Path path>
    void sprite_fetch(u32 at);
    void read_sprite_byte(u32 at);
    u16 sprite_pattern() const;
    u8 lane_bits(u8 pattern) const;
    u32 sprite_slot() const { return (dot - 257) / 8 % 8; }
    bool in_range(u32 row, u8 y) const;
    void arm_lanes(bool skipped);
    void plan_sprites(u32 from_x);
    void lanes_shifted(u32 at_x);

    // pixels.hpp, pixels.cpp
    void pixel(u32 at);
    u32 multiplex(u32 background, u8 sprite, u32 at);
    Shade backdrop() const;
    void fill_backdrop();
    void set_pixel(Shade shade);
    bool shows(u8 layer, u8 left_edge, u32 at) const;
    Shade shade_of(u8 value) const;
    void refresh_shades();
    void tint_recent_pixels(u8 data_bus);
    void blank_border();

    // bus.hpp, bus.cpp
    template <Path path>
    void report(u16 address);
    template <Path path>
    u8 bus_read(u16 address);
    template <Path path>
    u8 fetch(u16 address);
    void bus_write(u16 address, u8 value);
    u16 fetch_address(u32 at) const;
    u16 ale_address(u32 at) const;
    void hold_address_byte();
    void read_2007_ale();
    void complete_2007_read();
    void write_2007(u8 value);
    void increment_after_2007();
    void copy_t();

    // registers.cpp
    u8 drive(u8 value, u8 bits = 0xFF);
    u8 decayed_latch();
    u8 read_status();
    u8 read_oam() const;
    u8 read_data();
    void write_oam_addr(u8 value, Ticks delay);
    void write_oam(u8 value);
    void write_oam_refreshing(u8 value);
    void store_oam(u8 value);
    void write_scroll(u8 value);
    void write_address(u8 value);

    // switching.cpp
    void write_mask(u8 value, u8 data_bus);
    void latch_mux(u8 bits, u8 value) { mux = with_bits(mux, bits, value); }
    void interrupt_sprite_work();
    void last_eval_step();
    u64 oam2_row() const;
    void corrupt_oam();
    void wake_up();
    void turn_off();
    void wake();
    void fade();
    void after_fade();
    void background_fade();
    void sprite_fade();

    // Fixed at construction.
    Ticks dot_ticks;
    Ticks stride_ticks;
    Ticks latch_decay_ticks;
    u32 prerender_line;
    bool watch; ///< The cartridge wants to see addresses.
    Path settled_path;

    // Not saved: these only spare work.
    static constexpr u16 A12_UNKNOWN = 1;
    u16 reported_a12 = A12_UNKNOWN;
    const Stride* strides = nullptr; ///< By the dot that each starts from.
    std::array<Shade, 32> shades;    ///< By the multiplexer's palette index.

    // Registers.
    u8 ctrl = 0, mask = 0;
    u8 mux = 0; ///< The layer bits of `mask`, which reach the pixel multiplexer a few dots late.
    ppu::VramAddress v, t;
    u8 x = 0;       ///< Fine X scroll.
    bool w = false; ///< The next write to $2005 or $2006 is the second of its pair.
    u8 buffer = 0;  ///< What the next read of $2007 answers.
    u8 latch = 0;   ///< The charge left on the register port's data lines.
    std::array<Ticks, 8> latch_times = {};
    bool vbl_suppress = false;
    u8 skip_sample = 0;
    std::vector<Event> events; ///< Earliest first.

    // Switching rendering off and on.
    bool target = false; ///< What $2001 last asked for; `on` follows two dots later.
    bool on = false;
    bool waking = false;
    bool dark = false; ///< The dot after waking: no pixel and no shift.
    u8 fading = 0;     ///< Dots for which the pipeline still runs on.
    bool reload_pending = false;
    std::optional<u64> oam_corrupt; ///< The 8-byte row of OAM that is overwritten when rendering resumes.

    // The memory bus, whose data lines also carry the low address byte.
    std::optional<u16> octal; ///< A byte stuck in the external address latch, which the next fetch will use.
    u8 bus_data = 0;
    bool refill_from_fetch = false;
    Ticks read_in_flight_until = -1;
    Ticks nt_340_time = -1;

    // Background.
    u8 nt_latch = 0, at_byte = 0, at_latch = 0, lo_latch = 0, hi_latch = 0;
    ppu::Shifters shifters;

    // Sprite evaluation.
    u8 oam_addr = 0;
    u8 oam_bus = 0xFF;
    u64 oam2_index = 0;
    u8 copying = 0;     ///< Bytes left of the sprite being copied, and `COPY_WRAPPED`.
    u8 step_from = 0;   ///< `oam_addr` before the last step.
    i32 eval_hold = -1; ///< An address written during evaluation, which outlasts the step under way.
    bool eval_done = false;
    bool sprite0_next = false, sprite0_line = false;

    // Sprite fetching and drawing.
    u64 oam2_fetch = 0;
    bool oam2_frozen = false; ///< The secondary-OAM address has overflowed, and stands still.
    u64 sprite_count = 0;
    u8 fetch_y = 0, fetch_tile = 0xFF, fetch_attr = 0xFF;
    u16 garbage = 0x2000; ///< The address of a sprite slot's first, unused, nametable fetch.
    std::array<Lane, 8> lanes = {};
    std::array<u64, 8> plan; ///< Where each lane's first pixel was placed on this line; `WIDTH` for nowhere.
    bool zh = false;         ///< The next line start arms the lanes' X counters.
    u8 leaking = 0; ///< Lanes that put their first pixel out at once, the skipped dot having armed them late.
    std::array<u8, WIDTH> sprite_line = {};

    RecentPixel last_pixel, prev_pixel;

    // Memories.
    std::array<u8, 32> palette;
    std::array<u8, 32> oam2;
    std::array<u8, 256> oam = {};
    cartridge::Ciram ciram = {};
};

} // namespace trevane
