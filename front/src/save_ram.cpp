/*
 * Keeps a fixed-size copy of the battery memory for the front end to fill and store. `hand_to`
 * gives the front end's bytes to the cartridge, and `refresh_from` brings the cartridge's own
 * back. Without a disk the whole buffer counts; with one, `in_use` measures the part that does.
 */
#include "save_ram.hpp"

#include <algorithm>

#include "cartridge/fds/fds.hpp"

namespace trevane_libretro {

namespace {

using cartridge::fds::Fds;

constexpr u64 record_length(u64 sides) { return Fds::BATTERY_HEADER + sides * Fds::BATTERY_ENTRY; }

} // namespace

SaveRam::SaveRam(const cartridge::Cartridge& cart) : disk(cart.fds()) {
    if (disk) {
        buffer = {'F', 'D', 'S', 'W'};
        buffer.resize(record_length(std::min<u64>(cart.fds()->sides.size(), Fds::BATTERY_MAX_ENTRIES)));
    } else {
        buffer = cart.battery_ram().value_or(Bytes());
    }
}

void SaveRam::hand_to(cartridge::Cartridge& cart) const {
    const ByteSpan saved = in_use();
    if (saved.empty()) return;
    const std::optional<Bytes> battery = cart.battery_ram();
    if (!battery || !std::ranges::equal(*battery, saved)) cart.restore_battery(saved);
}

void SaveRam::refresh_from(const cartridge::Cartridge& cart) {
    const std::optional<Bytes> battery = cart.battery_ram();
    if (!battery || (disk ? battery->size() > buffer.size() : battery->size() != buffer.size())) return;
    // The zeros wipe what a longer, earlier record left behind.
    std::fill(std::ranges::copy(*battery, buffer.begin()).out, buffer.end(), 0);
}

ByteSpan SaveRam::in_use() const {
    if (!disk) return buffer;
    const u64 length = record_length(buffer[Fds::BATTERY_HEADER - 1]); // The header ends with the count.
    // The front end can fill in any count: a 3 in a buffer made for two sides asks for more than
    // there is, and the empty answer makes `hand_to` skip it.
    return length <= buffer.size() ? ByteSpan(buffer).first(length) : ByteSpan();
}

} // namespace trevane_libretro
