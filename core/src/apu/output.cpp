/*
 * Brings one level per processor cycle down to the output rate, then offers the console's RC
 * filters as a separate stage. Levels are averaged into box samples at four times the output rate;
 * `take_samples` filters these and keeps one result in four. Filter history, unfinished boxes and
 * RC states carry over between calls, so the sound can be taken in batches of varying size without
 * seams.
 */
#include "apu/output.hpp"

#include <algorithm>
#include <memory>
#include <numbers>
#include <numeric>

namespace trevane {

using std::numbers::pi;

namespace apu {
namespace {

/// Output j is the sum over i of `taps[i] * input[4 * j + i]`, added in the order of i.
///
/// Floating-point sums cannot be reordered, but several can run side by side. So the input is first interleaved
/// with itself: each value is paired with the one that has the same place in the second half of the outputs.
std::vector<double> decimate(const std::vector<double>& taps, const double* input, u64 count) {
    using Pair [[gnu::vector_size(2 * sizeof(double))]] = double;
    constexpr u64 STRIDE = Resampler::OVERSAMPLING, TAPS = Resampler::TAPS, BATCH = 12;
    // With a count of 0, `half - 1` below would wrap around.
    if (count == 0) return {};

    // A count of 5 pairs outputs 0, 1, 2 with 2, 3, 4.
    const u64 half = (count + 1) / 2, second = count - half; // An odd count has its middle output made twice.
    const auto pairs = std::make_unique_for_overwrite<Pair[]>((half + BATCH) * STRIDE + TAPS);
    const u64 length = (half - 1) * STRIDE + TAPS;
    for (u64 i = 0; i < length; ++i) pairs[i] = Pair{input[i], input[second * STRIDE + i]};
    // The last batch still computes twelve windows when fewer are left. The zeros give the surplus
    // ones something defined to read, and their sums are not copied out.
    std::fill_n(&pairs[length], BATCH * STRIDE, Pair{});

    std::vector<double> output(count);
    for (u64 first = 0; first < half; first += BATCH) {
        Pair sums[BATCH] = {};
        const Pair* window = &pairs[first * STRIDE];
        for (const double tap : taps) {
#pragma GCC unroll 12
            for (u64 j = 0; j < BATCH; ++j) sums[j] += tap * window[j * STRIDE];
            ++window;
        }
        for (u64 j = 0; j < BATCH && first + j < half; ++j) {
            output[first + j] = sums[j][0];
            output[second + first + j] = sums[j][1];
        }
    }
    return output;
}

} // namespace

std::vector<double> lowpass_taps(u64 count, double cutoff_hz, double rate) {
    const double f = cutoff_hz / rate;
    const double last = count - 1;
    std::vector<double> taps;
    for (u64 i = 0; i < count; ++i) {
        // Centred on the middle: 96 taps run from -47.5 to 47.5 and miss 0, while an odd count
        // hits it and needs the limit 2f.
        const double x = i - last / 2;
        const double sinc = x != 0 ? std::sin(2 * pi * f * x) / (pi * x) : 2 * f;
        const double window = 0.42 - 0.5 * std::cos(2 * pi * i / last) + 0.08 * std::cos(4 * pi * i / last);
        taps.push_back(sinc * window);
    }
    // Dividing by the sum makes a constant input come out unchanged.
    const double gain = std::accumulate(taps.begin(), taps.end(), 0.0);
    for (double& tap : taps) tap /= gain;
    return taps;
}

void Resampler::set_sample_rate(i64 rate) {
    // Must be read before `box_rate` changes, since the progress is worked out from the old rate.
    const Progress now = progress();
    sample_rate = rate;
    box_rate = OVERSAMPLING * rate;
    // Above the processor clock, a single cycle would have to fill more than one box.
    if (box_rate <= 0 || box_rate > cpu_hz) stop("a sample rate that the processor clock cannot serve");
    taps = lowpass_taps(TAPS, std::min(0.45 * rate, 20000.0), box_rate);
    std::ranges::reverse(taps);
    plan_box(now);
}

void Resampler::plan_box(Progress now) {
    // Rounds up, for a phase below `cpu_hz`. At 1789773 Hz and a box rate of 176400, the first box
    // takes 11 cycles and passes on a phase of 150627, so the next takes 10.
    cycles_left = (cpu_hz - 1 - now.phase) / box_rate + 1;
    when_full = {now.phase + cycles_left * box_rate, now.cycles + cycles_left};
}

void Resampler::finish_box() {
    // Divides before `plan_box` overwrites `when_full`.
    const double box = std::exchange(accumulated, 0) / when_full.cycles;
    plan_box({.phase = when_full.phase - cpu_hz});
    samples.push_back(box);
}

std::vector<double> Resampler::take_samples() {
    const u64 count = samples.size() / OVERSAMPLING;
    const auto used = samples.begin() + count * OVERSAMPLING;
    history.insert(history.end(), samples.begin(), used);
    samples.erase(samples.begin(), used);
    // History holds 95 older samples plus 4 for each output, so starting at index 3 makes the last
    // window of 96 end on the newest. Up to 3 leftover box samples wait in `samples`.
    std::vector<double> filtered = decimate(taps, &history[OVERSAMPLING - 1], count);
    history.erase(history.begin(), history.end() - (TAPS - 1));
    return filtered;
}

} // namespace apu

AnalogueStage::AnalogueStage(i64 rate, const std::vector<double>& high_pass_hz, std::optional<double> low_pass_hz)
    : high_state(high_pass_hz.size()) {
    const double dt = 1.0 / rate;
    const auto rc = [](double cutoff_hz) { return 1 / (2 * pi * cutoff_hz); };
    for (double hz : high_pass_hz) highs.push_back(rc(hz) / (rc(hz) + dt));
    if (low_pass_hz) low = dt / (rc(*low_pass_hz) + dt);
}

std::vector<double> AnalogueStage::process(std::vector<double> samples) {
    if (low)
        for (double& sample : samples) sample = low_out = (sample - low_out) * *low + low_out;
    for (u64 stage = 0; stage < highs.size(); ++stage) {
        auto& [in, out] = high_state[stage];
        const double coefficient = highs[stage];
        for (double& sample : samples) {
            // Here `in` and `out` still belong to the previous sample. The exchange then keeps the
            // unfiltered input for the next round.
            out = coefficient * (out + sample - in);
            in = std::exchange(sample, out);
        }
    }
    return samples;
}

} // namespace trevane
