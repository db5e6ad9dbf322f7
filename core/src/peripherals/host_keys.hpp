#pragma once

/// Which key of the host's keyboard presses which key of a device.

#include "peripherals/host_input.hpp"

namespace trevane::host {

/// The host's name of a key, and the device's. Several host keys may press the same key.
using KeyPairs = std::vector<std::pair<std::string, std::string>>;

const KeyPairs& keyboard_keys(); ///< Of the Family BASIC keyboard.
const KeyPairs& subor_host_keys();
const KeyPairs& mahjong_keys();

/// The device keys that `input` holds down.
peripherals::Keys held(const HostInput& input, const KeyPairs& pairs);

} // namespace trevane::host
