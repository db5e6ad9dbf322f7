#include "switcher_history.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace trevane_libretro {

namespace {

/// Odd, so that multiplying by one loses nothing.
constexpr std::array<u64, 4> MULTIPLIERS = {0x6A09E667F3BCC909, 0xBB67AE8584CAA73B, 0x3C6EF372FE94F82B,
                                            0xA54FF53A5F1D36F1};
constexpr std::size_t BLOCK = sizeof(u64) * MULTIPLIERS.size();

u64 word_at(const u8* bytes) {
    u64 word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

/// Spreads each bit over the whole word, one to one.
u64 scramble(u64 x) {
    x ^= x >> 31;
    x *= 0x9E3779B97F4A7C15;
    return x ^ x >> 29;
}

} // namespace

void SwitcherHistory::saved(ByteSpan state, const AutoDisk& switcher) {
    const Entry entry = {digest(state), switcher.progress};
    if (entries.size() < KEPT) entries.push_back(entry);
    else entries[next] = entry;
    next = (next + 1) % KEPT;
}

bool SwitcherHistory::loaded(ByteSpan state, AutoDisk& switcher) const {
    const Digest wanted = digest(state);
    const auto is_wanted = [&wanted](const Entry& entry) { return entry.digest == wanted; };
    // Newest first, so from `next` back to the start and then from the end back to `next`: run-ahead goes back only
    // one state, and one saved twice counts as it was the last time.
    const auto newest = std::make_reverse_iterator(entries.begin() + next);
    for (const auto& [from, to] : {std::pair{newest, entries.rend()}, std::pair{entries.rbegin(), newest}})
        if (const auto found = std::find_if(from, to, is_wanted); found != to) {
            switcher.progress = found->progress;
            return true;
        }
    return false;
}

/// Quick rather than hard to forge, since a false match would cost no more than the switcher's waits. Four lanes
/// take a word each in turn, so that they run side by side; each step of a lane is one to one, so lanes that have
/// come apart stay apart.
SwitcherHistory::Digest SwitcherHistory::digest(ByteSpan state) {
    std::array<u64, 4> lanes = MULTIPLIERS;
    lanes[0] ^= state.size();
    const auto take = [&lanes](const u8* block) {
        for (std::size_t i = 0; i < lanes.size(); ++i)
            lanes[i] = std::rotl(lanes[i] ^ word_at(block + i * sizeof(u64)), 27) * MULTIPLIERS[i];
    };

    std::size_t at = 0;
    for (; state.size() - at >= BLOCK; at += BLOCK) take(&state[at]);
    std::array<u8, BLOCK> last = {};
    std::copy(state.begin() + at, state.end(), last.begin());
    take(last.data());
    return {scramble(lanes[0] ^ std::rotl(lanes[2], 32)), scramble(lanes[1] ^ std::rotl(lanes[3], 32))};
}

} // namespace trevane_libretro
