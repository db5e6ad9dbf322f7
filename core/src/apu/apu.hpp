#pragma once

#include "apu/channels.hpp"
#include "apu/output.hpp"
#include "machine.hpp"

namespace trevane {

/// The audio unit of the 2A03 and 2A07: five channels, the frame sequencer, the sample reader and the mixer.
///
/// In most cycles nothing happens in it but counting. After each full `step` the unit works out how many such
/// quiet cycles lie ahead, lets them pass with only `put` and the output moving, and makes up for them in one go
/// before anything next looks at its counters.
class Apu {
public:
    static constexpr i64 DEFAULT_SAMPLE_RATE = 44100;

    bool put;                 ///< The cycle just clocked was a put cycle; DMA reads on the others.
    bool irq = false;         ///< The frame or sample interrupt.
    bool dmc_request = false; ///< Wants the byte at `dmc_address`, to be handed to `dmc_fill`.
    bool dmc_abort = false;   ///< A fetch was called off, which costs the processor a cycle. The board clears it.
    double expansion = 0;     ///< The cartridge's sound, added to the mix as it is.

    explicit Apu(const Machine& machine);

    void power();
    void reset();

    /// One processor cycle, before its bus access.
    void clock() {
        if (quiet()) [[likely]]
            return clock_quietly();
        clock_fully();
    }

    /// The same, always as a full step. Quiet cycles must come to exactly this.
    void clock_fully() {
        step();
        end_cycle();
    }

    /// The same, for a caller that knows the cycle to be `quiet`.
    void clock_quietly() {
        --quiet_left;
        end_cycle();
    }

    /// Whether the next cycle will leave every flag and request as it is.
    bool quiet() const { return quiet_left != 0; }

    void write(u16 address, u8 value);
    u8 read_status(); ///< $4015, with bit 5 clear.

    u16 dmc_address() const { return dmc.address; }
    void dmc_fill(u8 byte);

    void set_sample_rate(i64 rate) { resampler.set_sample_rate(rate); }
    std::vector<double> take_samples() { return resampler.take_samples(); }

    template <class Record>
    void record(Record& r) {
        if constexpr (Record::loading) record_caught_up(r);
        else Apu(*this).record_caught_up(r);
    }

private:
    /// An APU cycle that never was, nor was the one before any other.
    static constexpr i64 NEVER = -2;

    [[gnu::noinline]] void step();
    void end_cycle() {
        put = !put;
        resampler.add(level + expansion);
    }
    void count_down();
    void clock_frame_counter();
    void apply_frame_write(u8 value);
    void quarter_frame();
    void half_frame();
    void settle_lengths();
    bool clock_half_rate_timers();
    void end_dmc_byte();
    void mix();

    i32 quiet_cycles_ahead() const;
    void catch_up();

    void write_status(u8 value);
    void write_frame_counter(u8 value);
    void update_irq() { irq = dmc.irq || (frame_irq && !inhibit); }
    std::array<apu::LengthCounter*, 4> lengths();
    bool find_next_frame_step();

    void record_caught_up(auto& r) {
        catch_up();
        r(put, pulse1, pulse2, triangle, noise, dmc, frame_irq, frame_irq_clear, irq, mode5, inhibit, frame_cycle,
          pending_frame_write, within(0, 4, pending_delay), last_frame_write, dmc_request,
          within(0, 3, load_countdown), within(0, 2, enable_hold), reload_waiting, dmc_abort, apu_cycle, stopped_in,
          fixed(unexpected_reload), empty_end, fixed(late_stop), fixed(late_reload), within(0, 3, ending),
          below(16, unsettled));
        resampler.record_filter(r);
        r(within(0, 2, level), level_dirty, within(-apu::LOUDEST, apu::LOUDEST, expansion));
        resampler.record_signal(r);
        r.require(pending_frame_write.has_value() == (pending_delay > 0));
        r.require(find_next_frame_step());
    }

    i32 quiet_planned = 0;
    i64 quiet_left = 0;

    const apu::Tables* tables;
    apu::Pulse pulse1{true};
    apu::Pulse pulse2{false};
    apu::Triangle triangle;
    apu::Noise noise;
    apu::Dmc dmc;
    u8 unsettled = 0; ///< One bit for each length counter with a write on its way.

    // The frame sequencer.
    bool frame_irq = false;
    bool frame_irq_clear = false; ///< $4015 was read; the flag drops in the next get cycle.
    bool mode5 = false;
    bool inhibit = false;
    u32 frame_cycle = 0;
    apu::FrameStep next_frame_step = {};
    std::optional<u8> pending_frame_write;
    i32 pending_delay = 0;
    u8 last_frame_write = 0;

    // The sample reader. Countdowns are in processor cycles, moments in APU cycles.
    i32 load_countdown = 0;      ///< Until the first fetch of a sample just started.
    i32 enable_hold = 0;         ///< While a start is still on its way to the reader.
    bool reload_waiting = false; ///< A byte ran out during that time.
    i32 ending = 0;              ///< While $4015 still shows a sample whose last byte is fetched.
    i64 apu_cycle = 0;
    i64 stopped_in = NEVER; ///< When the sample last stopped.
    i64 empty_end = NEVER;  ///< When a byte last ran out while the next was still awaited.
    bool unexpected_reload; ///< A byte that arrives at that very moment is played, and fetched again.
    bool late_stop;         ///< A sample stops one APU cycle after its last fetch.
    bool late_reload;       ///< A byte that runs out just as the sample stops still starts a fetch.

    double level = 0;
    bool level_dirty = true; ///< Something other than a timer may have changed an output.
    apu::Resampler resampler;
};

} // namespace trevane
