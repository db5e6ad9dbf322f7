#pragma once

#include <array>

#include "headless/frontend.hpp"
#include "types.hpp"

namespace trevane::conformance {

inline constexpr u64 INES_HEADER_SIZE = 16;

/// What a program needs and its iNES header cannot say.
enum class Hardware { AsInHeader, Pal, Nes001, Mmc3RevisionA };

/// The memories in which test programs leave their results.
struct Memories {
    std::array<u8, 2 * KiB> ram;
    std::array<u8, 2 * KiB> nametables;
};

/// The built library with a test program and two pads. Whatever goes wrong throws.
class Console : public headless::Frontend {
public:
    /// Cartridge RAM is given a battery, so that `save_ram` shows it.
    Console(Bytes image, Hardware hardware);

    /// The ABI shows no memory but the save RAM, so these come out of a save state.
    Memories memories() const;

    void press_start();

    /// Runs until `condition` holds, looking every few frames. False if it still doesn't after `frames`.
    bool run_until(unsigned frames, auto condition) {
        for (unsigned done = 0; done < frames; done += FRAMES_PER_LOOK) {
            run(FRAMES_PER_LOOK);
            if (condition()) return true;
        }
        return false;
    }

private:
    static constexpr unsigned FRAMES_PER_LOOK = 10;
};

} // namespace trevane::conformance
