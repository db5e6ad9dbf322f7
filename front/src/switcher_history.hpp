#pragma once

#include "fds_auto.hpp"

namespace trevane_libretro {

using namespace trevane;

/// The disk switcher as it stood at each recent state that the front end took, found again by the state's digest.
///
/// No state holds the switcher, yet run-ahead, rewind and netplay load states back every frame. Had the switcher
/// stayed as it was, what it did in frames that were then undone would stay done. So when one of these states
/// comes back, so does its switcher. Any other state leaves the switcher as it is, to restart its waits.
class SwitcherHistory {
public:
    /// Four minutes of states at one a frame: enough for run-ahead, and for a rewind buffer of thousands.
    static constexpr std::size_t KEPT = 16384;

    void saved(ByteSpan state, const AutoDisk& switcher);

    /// Whether the state was one of those kept.
    bool loaded(ByteSpan state, AutoDisk& switcher) const;

private:
    using Digest = std::array<u64, 2>;

    struct Entry {
        Digest digest;
        AutoDisk::Progress progress;
    };

    static Digest digest(ByteSpan state);

    std::vector<Entry> entries; ///< A ring, filled up as states are taken.
    std::size_t next = 0;       ///< Where the next one goes: once the ring is full, the oldest.
};

} // namespace trevane_libretro
