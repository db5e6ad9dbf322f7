/// How what a game writes to its disks is kept: as battery memory, and in save states.

#include "cartridge/fds/fds.hpp"
#include "text.hpp"

namespace trevane::cartridge::fds {
namespace {

using fds_disk::LONGEST_TRACK, fds_disk::SHORTEST_TRACK;

constexpr std::string_view SIGNATURE = "FDSW";
constexpr u64 COUNT_AT = SIGNATURE.size();

} // namespace

std::optional<Bytes> Fds::battery_ram() const {
    Bytes data(SIGNATURE.begin(), SIGNATURE.end());
    data.push_back(0);
    // A side that an index byte cannot name is left out: it would come back in the place of another.
    for (u64 index = 0; index < sides.size() && index <= 0xFF && data[COUNT_AT] < BATTERY_MAX_ENTRIES; ++index) {
        if (!written[index].set) continue;
        const Bytes contents = fds_disk::fds_side(sides[index].view());
        ++data[COUNT_AT];
        data.push_back(index);
        data.insert(data.end(), contents.begin(), contents.end());
    }
    if (data[COUNT_AT] == 0) return std::nullopt;
    return data;
}

bool Fds::restore_battery(ByteSpan data) {
    if (data.size() < BATTERY_HEADER || !as_text(data).starts_with(SIGNATURE)) return false;
    if (data.size() != BATTERY_HEADER + data[COUNT_AT] * BATTERY_ENTRY) return false;
    for (u64 at = BATTERY_HEADER; at < data.size(); at += BATTERY_ENTRY)
        if (data[at] >= sides.size()) return false;

    for (u64 at = BATTERY_HEADER; at < data.size(); at += BATTERY_ENTRY) {
        sides[data[at]] = Memory(fds_disk::raw_side(data.subspan(at + 1, fds_disk::FDS_SIDE)));
        written[data[at]].set = true;
    }
    return true;
}

// A track rebuilt from battery memory has gaps for the blocks that it holds by then, so unlike other memories it
// may differ in length between a state and the running cartridge.

u64 Fds::record_headroom() const {
    return sides.size() * (LONGEST_TRACK - SHORTEST_TRACK) + sizeof *side + sizeof *head;
}

void Fds::record_tracks(state::Writer& w) const { w(sides); }

void Fds::record_tracks(state::Reader& r) {
    u64 count = sides.size();
    r(fixed(count));
    for (Memory& track : sides) {
        ByteSpan bytes;
        r(bytes);
        r.require(bytes.size() >= SHORTEST_TRACK && bytes.size() <= LONGEST_TRACK);
        if (r.loaded()) track = Memory(bytes);
    }
}

} // namespace trevane::cartridge::fds
