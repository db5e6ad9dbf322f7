/*
 * Follows a game's disk activity and swaps sides in response. `observe` sorts the watched
 * accesses: status polls drive the ejecting and refilling, a header check picks the exact side,
 * and a motor start only counts as activity. The timing lives in `progress` as frame numbers and a
 * poll count, and side changes go through `insert`.
 */
#include "fds_auto.hpp"

#include <algorithm>

#include "cartridge/fds/fds.hpp"

namespace trevane {

using cartridge::fds::Fds;

namespace {

constexpr u32 WAITING_POLLS = 40;
constexpr u64 WAITING_FRAMES = 180;
constexpr u64 EMPTY_FRAMES = 60;

constexpr u64 ID_OFFSET = 15; ///< In the disk information block: maker, game, revision, side and disk number.
constexpr u8 ANY = 0xFF;

} // namespace

AutoDisk::AutoDisk(const Fds& fds) {
    // Kept in the order of `sides`, so an index here is a side number.
    for (const auto& track : fds.sides) ids.push_back(disk_id(track));
}

AutoDisk::DiskId AutoDisk::disk_id(const cartridge::Memory& track) {
    const Bytes side = cartridge::fds_disk::fds_side(track.view());
    const auto blocks = cartridge::fds_disk::blocks(side);
    DiskId id = {};
    if (!blocks.empty()) std::ranges::copy(blocks[0].bytes.subspan(ID_OFFSET, id.size()), id.begin());
    return id;
}

void AutoDisk::observe(ByteSpan ram, u64 frame, cartridge::Cartridge& cartridge, bool is_write, u16 address,
                       u8 value) {
    Fds* fds = cartridge.fds();
    if (!fds || !watches(is_write, address)) return;

    if (address == DRIVE_STATUS) status_polled(*fds, frame);
    else if (address == BIOS_CHECK_HEADER) {
        header_checked(*fds, ram);
        touched(frame);
    } else if (Fds::starts_motor(value)) touched(frame);
}

void AutoDisk::status_polled(Fds& fds, u64 frame) {
    // Loading a state can turn the frame counter back. A wait then starts from there.
    progress.last_frame = std::min(progress.last_frame, frame);
    // Without these clamps, the unsigned subtractions below would wrap to huge waits and end them
    // at once.
    progress.eject_frame = std::min(progress.eject_frame, frame);

    if (!fds.side) {
        if (!progress.ejected || frame - progress.eject_frame < EMPTY_FRAMES) return;
        insert(fds, 0, "placeholder");
        progress.ejected = false;
    } else if (!fds.motor_on() && ++progress.polls >= WAITING_POLLS &&
               frame - progress.last_frame >= WAITING_FRAMES) {
        // `insert` restarts the poll count but not `last_frame`, so a placeholder that stays
        // stopped can go out again after 40 more polls.
        insert(fds, std::nullopt, "ejected");
        progress.ejected = true;
        progress.eject_frame = frame;
    }
}

void AutoDisk::header_checked(Fds& fds, ByteSpan ram) {
    DiskId wanted;
    for (u16 address = ram[0] | ram[1] << 8; u8 & byte : wanted) {
        // Console RAM repeats every 2 KiB below 0x2000: pointer 0x0810 starts at ram[0x010].
        byte = address < 0x2000 ? ram[address & 0x7FF] : fds.peek(address);
        ++address;
    }
    const auto matches = [&](const DiskId& id) {
        return std::ranges::equal(wanted, id, [](u8 want, u8 have) { return want == ANY || want == have; });
    };
    // With no match, or several, the wanted side is unknown and the drive is left alone.
    if (std::ranges::count_if(ids, matches) != 1) return;
    const u64 side = std::ranges::find_if(ids, matches) - ids.begin();
    // An empty drive differs from every side, so it is filled too.
    if (side != fds.side) insert(fds, side, "asked for");
}

void AutoDisk::insert(Fds& fds, std::optional<u64> side, const char* reason) {
    fds.insert(side);
    progress.polls = 0;
    messages.push_back("FDS: " + Fds::side_name(side) + " (" + reason + ")");
}

void AutoDisk::touched(u64 frame) {
    progress.polls = 0;
    progress.last_frame = frame;
    progress.ejected = false;
}

} // namespace trevane
