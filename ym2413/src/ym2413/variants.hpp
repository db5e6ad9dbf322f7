#pragma once

#include <array>
#include <string>

#include "ym2413/types.hpp"

namespace ym2413::variants {

/// An instrument, laid out as registers $00-$07. Of each pair of bytes the first is the modulator's.
///
///     0, 1   tremolo, vibrato, sustained tone, key-scale rate, multiplier (4)
///     2      key-scale level (2), total level (6)
///     3      key-scale level (2), -, half-wave carrier, half-wave modulator, feedback (3)
///     4, 5   attack rate (4), decay rate (4)
///     6, 7   sustain level (4), release rate (4)
using Patch = std::array<u8, 8>;

/// What differs between the chips of the family.
struct OPLLVariant {
    /// The fixed instrument of channel 6, 7 or 8 in rhythm mode.
    Patch percussion(unsigned channel) const;

    bool operator==(const OPLLVariant&) const = default;

    void record(auto& r) {
        r(name, patches, melody_channels, rhythm_section, rhythm_always, snare_sustain_release, pm_table, test_mask,
          hat_phases, damp_rate, sustain_release_rate, percussive_release_rate, reset_clears_pm, noise_seed);
    }

    std::string name;
    std::array<Patch, 15> patches;
    u64 melody_channels;
    bool rhythm_section; ///< Whether the drums are run at all.
    bool rhythm_always;  ///< Rhythm mode is on whatever register $0E says.
    u8 snare_sustain_release;
    std::array<std::array<i32, 8>, 8> pm_table; ///< Vibrato, by the top of the F-number and by its own phase.
    u8 test_mask;
    std::array<i32, 4> hat_phases;
    u32 damp_rate;
    u32 sustain_release_rate;
    u32 percussive_release_rate;
    bool reset_clears_pm;
    u32 noise_seed;
};

/// The sound half of Konami's VRC7: six channels, instruments of its own, and drums that reach no pin.
extern const OPLLVariant DS1001;

} // namespace ym2413::variants
