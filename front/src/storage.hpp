#pragma once

#include "files.hpp"
#include "peripherals/host_input.hpp"
#include "system.hpp"

namespace trevane_libretro::storage {

using namespace trevane;

/// The side files: what outlasts a game but is not its save RAM. There are two, the Turbo File that all games share
/// and the game's own tape. A file that cannot be read or written is passed over in silence.
class Storage {
public:
    /// Fills the attached devices from the save directory or, without one, from beside the game.
    static Storage load(System& system, const std::optional<Path>& save_directory,
                        const std::optional<Path>& game_path);

    void save(System& system);

    /// Works the cassette deck (F9 plays, F10 records, either stops), and once a second saves a Turbo File that has
    /// changed. The answer is a notice for the player.
    std::optional<std::string> frame(System& system, const host::HostInput& input);

private:
    std::optional<std::string> tape_key(System& system, bool record);

    Bytes turbo_saved;         ///< The Turbo File's memory as it was last read or written.
    bool turbo_unread = false; ///< Its file is there, but could not be read.
    std::optional<Path> turbo_path;
    std::optional<Path> tape_path;
    u32 frames = 0;
    bool f9_held = false;
    bool f10_held = false;
};

} // namespace trevane_libretro::storage
