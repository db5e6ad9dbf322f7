#pragma once

// The front end's callbacks, and what the core asks of it through them.

#include "abi.hpp"
#include "files.hpp"
#include "locked.hpp"

namespace trevane_libretro {

using namespace trevane;

struct Callbacks {
    abi::Environment environment = nullptr;
    abi::VideoRefresh video_refresh = nullptr;
    abi::AudioSampleBatch audio_sample_batch = nullptr;
    abi::InputPoll input_poll = nullptr;
    abi::InputState input_state = nullptr;
};

/// Held only to store a callback or to copy them out: never during a call to one, and never together with `CORE`.
inline constinit Locked<Callbacks> CALLBACKS;

/// Hands over a record that the front end only reads, and tells whether it was accepted.
inline bool tell(abi::Environment environment, abi::Command command, const void* record) {
    return environment && environment(command, const_cast<void*>(record));
}

/// Puts a notice on the screen for three seconds.
void show(abi::Environment environment, const std::string& text);

/// The answer to `GET_SYSTEM_DIRECTORY` or `GET_SAVE_DIRECTORY`, byte for byte.
std::optional<Path> directory(abi::Environment environment, abi::Command command);

void declare_options(abi::Environment environment);
bool options_changed(abi::Environment environment);
bool auto_disk_option(abi::Environment environment);

/// The NES 2.0 expansion-device number that the player chose; nothing leaves the choice to the game.
std::optional<u8> device_option(abi::Environment environment);

} // namespace trevane_libretro
