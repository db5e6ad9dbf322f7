#pragma once

/// The way from one level per processor cycle to the samples that the player hears.

#include <cmath>
#include <optional>
#include <vector>

#include "state/record.hpp"

namespace trevane::apu {

/// The console's own channels reach about 1. Nothing comes near this limit; it keeps the sums that a loaded
/// state leads to finite.
inline constexpr double LOUDEST = 1024;

/// A Blackman-windowed sinc with unit gain.
std::vector<double> lowpass_taps(u64 count, double cutoff_hz, double rate);

/// Averages levels into box samples at four times the output rate, then filters and decimates those.
class Resampler {
public:
    static constexpr u64 TAPS = 96;
    static constexpr u64 OVERSAMPLING = 4;

    Resampler(i64 cpu_hz, i64 sample_rate) : cpu_hz(cpu_hz) { set_sample_rate(sample_rate); }

    void set_sample_rate(i64 rate);

    /// One processor cycle's level.
    void add(double level) {
        accumulated += level;
        if (--cycles_left == 0) finish_box();
    }

    std::vector<double> take_samples();

    /// The taps are read, not compared: another machine's sine may round differently.
    void record_filter(auto& r) {
        r(fixed(cpu_hz), fixed(sample_rate), fixed(box_rate), fixed_shape(taps));
        for (double tap : taps) r.require(std::abs(tap) <= 1);
    }

    void record_signal(auto& r) {
        constexpr double LIMIT = 2 * LOUDEST;
        auto [phase, accumulated_cycles] = progress();
        r(accumulated, accumulated_cycles, below(cpu_hz, phase), within(-LIMIT, LIMIT, samples),
          within(-LIMIT, LIMIT, history));
        r.require(accumulated_cycles >= 0 && accumulated_cycles <= phase);
        r.require(std::abs(accumulated) <= LIMIT * accumulated_cycles && history.size() == TAPS - 1);
        if (r.loaded()) plan_box({phase, accumulated_cycles});
    }

private:
    /// How far a box has come.
    struct Progress {
        i64 phase = 0; ///< Gains `box_rate` each cycle; the box is full when it reaches `cpu_hz`.
        i64 cycles = 0;
    };

    Progress progress() const { return {when_full.phase - cycles_left * box_rate, when_full.cycles - cycles_left}; }
    void plan_box(Progress now);
    [[gnu::noinline]] void finish_box();

    i64 cpu_hz;
    i64 sample_rate = 0;
    i64 box_rate = 0;
    std::vector<double> taps; ///< Oldest sample's first.
    double accumulated = 0;
    Progress when_full;
    i64 cycles_left = 0;
    std::vector<double> samples;                                 ///< Box samples not yet filtered.
    std::vector<double> history = std::vector<double>(TAPS - 1); ///< The ones before them.
};

} // namespace trevane::apu

namespace trevane {

/// The RC filters between the chip and the console's audio socket.
class AnalogueStage {
public:
    AnalogueStage(i64 rate, const std::vector<double>& high_pass_hz, std::optional<double> low_pass_hz);

    std::vector<double> process(std::vector<double> samples);

    void record(auto& r) {
        // A high-pass can double what it is given, so each stage is allowed more than the one before.
        double limit = 4 * apu::LOUDEST * apu::Resampler::TAPS;
        r(fixed(highs), fixed_shape(high_state), fixed(low), within(-limit, limit, low_out));
        for (const auto& [in, out] : high_state) {
            limit *= 4;
            r.require(std::abs(in) <= limit && std::abs(out - in) <= limit);
        }
    }

private:
    std::vector<double> highs;
    std::vector<std::pair<double, double>> high_state; ///< Each stage's last input and output.
    std::optional<double> low;
    double low_out = 0;
};

} // namespace trevane
