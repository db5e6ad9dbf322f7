/*
 * Turns register writes and passing processor cycles into a sound level, interrupt flags and
 * requests for sample bytes. A full step drops an interrupt flag that was read, runs the
 * countdowns and the frame sequencer, settles length counters, clocks the timers and mixes, in
 * that order, then plans the quiet cycles ahead. Register access and `dmc_fill` start with
 * `catch_up`, which books the quiet cycles passed under the old settings and cancels the rest of
 * the plan.
 */
#include "apu/apu.hpp"

namespace trevane {

using apu::FrameStep;

namespace {

constexpr u16 STATUS = 0x4015, FRAME_COUNTER = 0x4017;

/// The two pulses share one output pin, and load each other through it.
constexpr auto PULSE_LEVELS = [] {
    std::array<double, 31> levels{};
    // Starts at 1 to keep 0 out of the divisor. One pulse at 15 gives about 0.149, both at 15
    // about 0.258, which is less than twice as much.
    for (u64 sum = 1; sum < levels.size(); ++sum) levels[sum] = 95.88 / (8128.0 / sum + 100);
    return levels;
}();

i64 cpu_hz(const Timing& timing) { return std::llrint(timing.master_hz / timing.cpu_divider); }

/// Whether a running countdown ran out in this cycle.
bool expires(i32& countdown) { return countdown != 0 && --countdown == 0; }

} // namespace

Apu::Apu(const Machine& machine)
    : put(!machine.power_on.apu_phase), tables(machine.pal_apu ? &apu::PAL_TABLES : &apu::NTSC_TABLES),
      noise(tables->noise_periods), dmc(tables->dmc_rates), unexpected_reload(machine.dmc_unexpected_reload),
      late_stop(machine.dmc_late_stop), late_reload(unexpected_reload && late_stop),
      resampler(cpu_hz(machine.timing), DEFAULT_SAMPLE_RATE) {
    dmc.timer.count = machine.power_on.dmc_start;
    find_next_frame_step();
}

void Apu::power() {
    write(STATUS, 0);
    apply_frame_write(0);
}

void Apu::reset() {
    write(STATUS, 0);
    // Must precede the write, whose closing `update_irq` works `irq` out from this flag.
    frame_irq = false;
    write(FRAME_COUNTER, last_frame_write);
}

// Registers

void Apu::write(u16 address, u8 value) {
    catch_up();
    const unsigned channel = (address - 0x4000) / 4, register_ = address % 4;
    switch (channel) {
    case 0: pulse1.write(register_, value); break;
    case 1: pulse2.write(register_, value); break;
    case 2: triangle.write(register_, value); break;
    case 3: noise.write(register_, value); break;
    case 4: dmc.write(register_, value); break;
    default:
        if (address == STATUS) write_status(value);
        else if (address == FRAME_COUNTER) write_frame_counter(value);
    }
    // Halt bits and length loads wait for `settle_lengths` in the next step, which comes after a
    // half frame due in that same step.
    if (channel < 4 && (register_ == 0 || register_ == 3)) unsettled |= 1 << channel;
    level_dirty = true;
    update_irq();
}

void Apu::write_status(u8 value) {
    for (unsigned channel = 0; auto* length : lengths()) length->set_enabled(bit(value, channel++));
    dmc.irq = false;

    if (!bit(value, 4)) {
        if (dmc.remaining != 0) stopped_in = apu_cycle;
        dmc.remaining = 0;
        ending = load_countdown = 0;
    } else if (dmc.remaining == 0) {
        dmc.restart();
        enable_hold = 2;
        // Both delays run out in a put cycle, so a get cycle follows the request.
        if (!dmc.buffer) load_countdown = put ? 2 : 3;
    }
}

void Apu::write_frame_counter(u8 value) {
    pending_frame_write = last_frame_write = value;
    // Both delays run out in a get cycle. Mode and restart wait for that, while the inhibit bit
    // acts at once; another write meanwhile replaces the value and starts the delay again.
    pending_delay = put ? 3 : 4;
    inhibit = bit(value, 6);
    if (inhibit) frame_irq = false;
}

u8 Apu::read_status() {
    catch_up();
    frame_irq_clear = true;
    u8 status = dmc.irq << 7 | frame_irq << 6 | (dmc.remaining != 0 || ending != 0) << 4;
    for (unsigned channel = 0; auto* length : lengths()) status |= length->active() << channel++;
    return status;
}

// The order is that of bits 0 to 3 in $4015 and in `unsettled`.
std::array<apu::LengthCounter*, 4> Apu::lengths() {
    return {&pulse1.length, &pulse2.length, &triangle.length, &noise.length};
}

// The cycle

/// Runs before `put` turns over, so the cycle is a get cycle, and an APU cycle, when `put` is still set.
[[gnu::flatten]] void Apu::step() {
    catch_up();

    dmc.fired = false;
    // Comes before the sequencer, so an interrupt step in this same cycle can raise the flag
    // again.
    if (put && frame_irq_clear) {
        frame_irq = frame_irq_clear = false;
        update_irq();
    }
    count_down();
    clock_frame_counter();
    if (unsettled) settle_lengths();
    bool moved = triangle.clock_timer();
    if (put) moved |= clock_half_rate_timers();
    if (moved || level_dirty) mix();

    quiet_left = quiet_planned = quiet_cycles_ahead();
}

void Apu::settle_lengths() {
    for (unsigned channel = 0; auto* length : lengths())
        if (bit(unsettled, channel++)) length->settle();
    unsettled = 0;
    level_dirty = true;
}

bool Apu::clock_half_rate_timers() {
    ++apu_cycle;
    bool moved = pulse1.clock_timer();
    moved |= pulse2.clock_timer();
    moved |= noise.clock_timer();
    moved |= dmc.clock_timer();
    if (dmc.byte_ended()) end_dmc_byte();
    return moved;
}

void Apu::mix() {
    if (level_dirty) {
        level_dirty = false;
        pulse1.update_output();
        pulse2.update_output();
        noise.update_output();
    }
    // The triangle alone at 15 makes 15 / 8227, and so a level of about 0.246.
    const double others = triangle.output / 8227.0 + noise.output / 12241.0 + dmc.level / 22638.0;
    level = PULSE_LEVELS[pulse1.output + pulse2.output] + (others > 0 ? 159.79 / (1 / others + 100) : 0);
}

// Quiet cycles

/// How many cycles will follow this step in which no flag, request or output can change.
i32 Apu::quiet_cycles_ahead() const {
    const i32 triangle_cycles = triangle.running() ? triangle.timer.count : apu::Timer::MAX;
    if (triangle_cycles == 0) return 0;
    // `catch_up` does not advance these, so they need full steps until they are back at 0.
    if (frame_irq_clear | enable_hold | ending | load_countdown | pending_delay) return 0;

    // The sample timer sets a limit even in silence, because its reloads also count the bits of a
    // byte.
    i32 apu_cycles = dmc.timer.count;
    // At amplitude 0 the output is 0 whatever the duty step, so reloads can be made up later.
    if (pulse1.amplitude() > 0) apu_cycles = std::min(apu_cycles, pulse1.timer.count);
    if (pulse2.amplitude() > 0) apu_cycles = std::min(apu_cycles, pulse2.timer.count);
    if (noise.amplitude() > 0) apu_cycles = std::min(apu_cycles, noise.timer.count);

    const i32 sequencer_cycles = next_frame_step.cycle - frame_cycle - 1;
    // With `put` set, the next cycle is not an APU cycle, which adds one: a count of 3 gives 7
    // quiet cycles, or 6 with `put` clear.
    return std::min(std::min(triangle_cycles, sequencer_cycles), 2 * apu_cycles + put);
}

/// Counts the quiet cycles that have passed, and makes the next cycle a full step.
void Apu::catch_up() {
    const i32 cycles = quiet_planned - quiet_left;
    quiet_planned = quiet_left = 0;
    if (cycles == 0) return;

    // Cycles that leave `put` clear are APU cycles: 3 cycles hold 2 of them if `put` is clear now,
    // otherwise 1.
    const i32 apu_cycles = (cycles + !put) >> 1;
    frame_cycle += cycles;
    apu_cycle += apu_cycles;
    triangle.run(cycles);
    pulse1.run(apu_cycles);
    pulse2.run(apu_cycles);
    noise.run(apu_cycles);
    dmc.run(apu_cycles);
    dmc.fired = false;
}

// The frame sequencer

void Apu::clock_frame_counter() {
    if (expires(pending_delay)) return apply_frame_write(*std::exchange(pending_frame_write, std::nullopt));
    // Testing for equality is enough, since the quiet plan stops one cycle short of the step.
    if (++frame_cycle != next_frame_step.cycle) return;

    const u8 events = next_frame_step.events;
    if (events & FrameStep::INTERRUPT) {
        // Even when inhibited, the flag shows in $4015 for the first two of its three cycles.
        frame_irq = !(events & FrameStep::END && inhibit);
        update_irq();
    }
    if (events & FrameStep::QUARTER) quarter_frame();
    if (events & FrameStep::HALF) half_frame();
    // Must precede the search, which finds nothing beyond the last step.
    if (events & FrameStep::END) frame_cycle = 0;
    find_next_frame_step();
}

void Apu::apply_frame_write(u8 value) {
    mode5 = bit(value, 7);
    frame_cycle = 0;
    find_next_frame_step();
    if (mode5) {
        quarter_frame();
        half_frame();
    }
}

/// Fails only for a `frame_cycle` past the end of the sequence.
bool Apu::find_next_frame_step() {
    using Sequence = std::span<const FrameStep>;
    for (const FrameStep& step : mode5 ? Sequence(tables->five_step) : Sequence(tables->four_step)) {
        next_frame_step = step;
        if (step.cycle > frame_cycle) return true;
    }
    return false;
}

void Apu::quarter_frame() {
    pulse1.envelope.quarter();
    pulse2.envelope.quarter();
    noise.envelope.quarter();
    triangle.quarter();
    level_dirty = true;
}

void Apu::half_frame() {
    for (auto* length : lengths()) length->half();
    pulse1.half();
    pulse2.half();
    level_dirty = true;
}

// The sample reader

void Apu::count_down() {
    // A reload held back by `end_dmc_byte` is requested now, unless the sample has been stopped
    // since.
    if (expires(enable_hold) && std::exchange(reload_waiting, false) && dmc.wants_byte()) dmc_request = true;
    if (ending != 0) --ending;
    if (expires(load_countdown) && dmc.wants_byte()) dmc_request = true;
}

// Without `silence`, the buffer has just been emptied into the shift register and wants another
// byte. If none remain, the moment the sample stopped decides between one more fetch, an abort and
// nothing.
void Apu::end_dmc_byte() {
    if (dmc.silence) {
        if (dmc.remaining != 0) empty_end = apu_cycle;
    } else if (dmc.remaining != 0) {
        if (enable_hold != 0) reload_waiting = true;
        else dmc_request = true;
    } else if (late_reload && stopped_in == apu_cycle) dmc_request = true;
    else if (stopped_in == apu_cycle - 1) dmc_abort = true;
}

void Apu::dmc_fill(u8 byte) {
    catch_up();
    // This normally drops the request. If a byte ran out unreplaced in this very APU cycle, a
    // machine with the unexpected reload plays the new one directly and keeps asking, to fill the
    // buffer too.
    dmc_request = unexpected_reload && !late_stop && empty_end == apu_cycle && !dmc.buffer;
    if (dmc_request) {
        empty_end = NEVER;
        dmc.shift = byte;
        dmc.silence = false;
    } else dmc.buffer = byte;

    // After 0xFFFF comes 0x8000, as the sum is cut to 16 bits.
    dmc.address = (dmc.address + 1) | 0x8000;
    // A late reload arrives with nothing remaining; counting down from 0 would wrap to 65535.
    if (dmc.remaining == 0 || --dmc.remaining != 0) return;
    if (dmc.looping) return dmc.restart();

    stopped_in = apu_cycle + late_stop;
    if (late_stop) ending = 3;
    if (dmc.irq_enabled) irq = dmc.irq = true;
}

} // namespace trevane
