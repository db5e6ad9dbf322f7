/*
 * Compares the resampler with a convolution written out in full, measures the analogue filters
 * with cosine waves, and checks that a filter stage's record carries on where it left off and is
 * refused by a different circuit.
 */
#include "apu/output.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <numbers>
#include <random>

namespace trevane::apu {
namespace {

TEST(ApuOutput, ResamplerEqualsThePlainConvolutionHoweverItIsAsked) {
    Resampler resampler(4 * 44100, 44100); // One box sample per cycle.
    std::mt19937 random;
    // The 95 zeros stand for the silence before the first sample, one fewer than the 96 taps.
    std::vector<double> data(95), output;
    for (int cycles : {3, 0, 1, 7, 64, 2, 1001, 130}) {
        while (cycles-- > 0) resampler.add(data.emplace_back(random() / 4e9));
        for (double sample : resampler.take_samples()) output.push_back(sample);
        ASSERT_EQ(output.size(), (data.size() - 95) / 4);
    }
    const std::vector<double> taps = lowpass_taps(96, 19845, 176400);
    for (u64 j = 0; j < output.size(); ++j) {
        double sum = 0;
        // Output 0 spans data[3] to data[98]: 92 zeros and the first four inputs. The order of
        // addition matters, since the doubles are compared exactly.
        for (u64 i = 0; i < 96; ++i) sum += taps[95 - i] * data[4 * j + 3 + i];
        ASSERT_EQ(output[j], sum) << j;
    }
}

TEST(ApuOutput, AnalogueFiltersHaveTheirCorners) {
    const auto peak = [](AnalogueStage stage, double hz) {
        std::vector<double> wave;
        for (int i = 0; i < 44100; ++i) wave.push_back(std::cos(2 * std::numbers::pi * hz * i / 44100));
        wave = stage.process(wave);
        // The first half second is left out, while the filters settle.
        return *std::max_element(wave.begin() + 22050, wave.end());
    };
    EXPECT_NEAR(peak({44100, {37}, {}}, 0), 0, 1e-9);
    EXPECT_NEAR(peak({44100, {37}, {}}, 37), std::sqrt(0.5), 0.01);
    EXPECT_NEAR(peak({44100, {90, 90}, {}}, 90), 0.5, 0.01);
    EXPECT_NEAR(peak({44100, {}, 100}, 100), std::sqrt(0.5), 0.01);
}

TEST(ApuOutput, AnalogueRecordCarriesTheChargeAndMustFitTheCircuit) {
    const AnalogueStage fresh(44100, {90, 440}, 14000);
    AnalogueStage stage = fresh;
    stage.process({1, 0.5});
    Bytes record = state::encode(stage);
    EXPECT_EQ(record.size(), 24u + 40 + 9 + 8);
    EXPECT_EQ(state::decode(record, fresh).value().process({0.25}), stage.process({0.25}));
    EXPECT_FALSE(state::decode(record, AnalogueStage(44100, {37}, {})));
    // A top byte of 0x7E still makes a finite double, so a check for infinity alone would accept
    // it.
    record[24 + 8 + 7] = 0x7E; // A last input near 1e300.
    EXPECT_FALSE(state::decode(record, fresh));
}

} // namespace
} // namespace trevane::apu
