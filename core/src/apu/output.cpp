#include "apu/output.hpp"

#include <algorithm>
#include <array>
#include <numbers>
#include <numeric>

namespace trevane {

using std::numbers::pi;

namespace apu {

std::vector<double> lowpass_taps(u64 count, double cutoff_hz, double rate) {
    const double f = cutoff_hz / rate;
    const double last = count - 1;
    std::vector<double> taps;
    for (u64 i = 0; i < count; ++i) {
        const double x = i - last / 2;
        const double sinc = x != 0 ? std::sin(2 * pi * f * x) / (pi * x) : 2 * f;
        const double window = 0.42 - 0.5 * std::cos(2 * pi * i / last) + 0.08 * std::cos(4 * pi * i / last);
        taps.push_back(sinc * window);
    }
    const double gain = std::accumulate(taps.begin(), taps.end(), 0.0);
    for (double& tap : taps) tap /= gain;
    return taps;
}

void Resampler::set_sample_rate(i64 rate) {
    sample_rate = rate;
    box_rate = OVERSAMPLING * rate;
    if (box_rate <= 0 || box_rate > cpu_hz) stop("a sample rate that the processor clock cannot serve");
    taps = lowpass_taps(TAPS, std::min(0.45 * rate, 20000.0), box_rate);
    std::ranges::reverse(taps);
}

void Resampler::finish_box() {
    const double box = accumulated / accumulated_cycles;
    phase -= cpu_hz;
    accumulated = 0;
    accumulated_cycles = 0;
    samples.push_back(box);
}

std::vector<double> Resampler::take_samples() {
    constexpr u64 BATCH = 16; // Outputs summed side by side.
    constexpr u64 SPAN = TAPS / OVERSAMPLING;

    const u64 count = samples.size() / OVERSAMPLING;
    const auto used = samples.begin() + count * OVERSAMPLING;
    history.insert(history.end(), samples.begin(), used);
    samples.erase(samples.begin(), used);

    // Dealt out into one lane per phase, the inputs that one tap gives to consecutive outputs are neighbours. The
    // compiler can then use vector arithmetic although every output still adds its terms in the order of the taps.
    const u64 padded = (count + BATCH - 1) / BATCH * BATCH;
    const u64 lane_length = padded + SPAN;
    std::vector<double> lanes(OVERSAMPLING * lane_length);
    const double* oldest = history.data() + OVERSAMPLING - 1;
    for (u64 lane = 0; lane < OVERSAMPLING; ++lane) {
        double* dealt = &lanes[lane * lane_length];
        for (u64 i = 0; i < count + SPAN - 1; ++i) dealt[i] = oldest[i * OVERSAMPLING + lane];
    }
    history.erase(history.begin(), history.end() - (TAPS - 1));

    std::array<const double*, TAPS> inputs;
    for (u64 i = 0; i < TAPS; ++i) inputs[i] = &lanes[i % OVERSAMPLING * lane_length + i / OVERSAMPLING];

    std::vector<double> filtered(padded);
    const double* tap = taps.data();
    for (u64 first = 0; first < count; first += BATCH) {
        std::array<double, BATCH> sums{};
        for (u64 i = 0; i < TAPS; ++i) {
#pragma GCC unroll 16
            for (u64 j = 0; j < BATCH; ++j) sums[j] += tap[i] * inputs[i][first + j];
        }
        std::ranges::copy(sums, &filtered[first]);
    }
    filtered.resize(count);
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
            out = coefficient * (out + sample - in);
            in = std::exchange(sample, out);
        }
    }
    return samples;
}

} // namespace trevane
