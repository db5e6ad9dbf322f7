/*
 * Answers the front end's disk-control calls on the running game's drive. Each call reaches the
 * drive through `with_fds`, which yields a zero value when the cartridge has none. The drive's
 * `side` tells whether a disk is in; while it is empty, `CHOSEN` remembers the side to insert. A
 * swap is therefore eject, choose an index, insert, in that order.
 */
#include "disk.hpp"

#include "cartridge/fds/fds.hpp"
#include "core.hpp"

namespace trevane_libretro::disk {

namespace {

using cartridge::fds::Fds;

/// Without a disk game the answer is false or 0.
template <class Operation>
auto with_fds(Operation operation) {
    return with_core([&](Core& core) {
        Fds* fds = core.system->board().cart().fds();
        return fds ? operation(*fds) : std::invoke_result_t<Operation, Fds&>();
    });
}

bool set_eject_state(bool ejected) noexcept {
    return with_fds([&](Fds& fds) {
        if (ejected) {
            // The current side is remembered before it goes, so closing the drive without a new
            // choice puts the same one back.
            if (fds.side) *CHOSEN.lock() = *fds.side;
            fds.insert(std::nullopt);
        } else if (!fds.side && !fds.sides.empty()) {
            // Clamped to the last side: a choice of 3 on a game with two sides inserts side 1. The
            // `empty` test keeps `size() - 1` from wrapping.
            fds.insert(std::min<u64>(CHOSEN.copy(), fds.sides.size() - 1));
        }
        return true;
    });
}

bool get_eject_state() noexcept {
    return with_fds([](Fds& fds) { return !fds.side; });
}

unsigned get_image_index() noexcept {
    return with_fds([](Fds& fds) { return fds.side.value_or(CHOSEN.copy()); });
}

bool set_image_index(unsigned index) noexcept {
    return with_fds([&](Fds& fds) {
        if (fds.side || index >= fds.sides.size()) return false;
        *CHOSEN.lock() = index;
        return true;
    });
}

unsigned get_num_images() noexcept {
    return with_fds([](Fds& fds) { return fds.sides.size(); });
}

bool get_image_label(unsigned index, char* label, std::size_t length) noexcept {
    if (!label || length == 0 || index >= get_num_images()) return false;
    // `copy` adds no terminator, so one byte is held back: a `length` of 8 takes at most 7
    // characters.
    const std::size_t copied = Fds::side_name(index).copy(label, length - 1);
    label[copied] = '\0';
    return true;
}

/// The sides come with the game: they have no paths of their own, and none can be added or replaced.
constexpr auto refuse = [](auto...) { return false; };

} // namespace

constinit const abi::ExtendedDiskControl CONTROL = {
    .basic = {.set_eject_state = set_eject_state,
              .get_eject_state = get_eject_state,
              .get_image_index = get_image_index,
              .set_image_index = set_image_index,
              .get_num_images = get_num_images,
              .replace_image_index = refuse,
              .add_image_index = refuse},
    .set_initial_image = refuse,
    .get_image_path = refuse,
    .get_image_label = get_image_label,
};

} // namespace trevane_libretro::disk
