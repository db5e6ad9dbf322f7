/*
 * Wraps the libretro environment callback in typed questions and requests: notices, directories
 * and the two core options. `declare_options` announces the keys and their values;
 * `auto_disk_option` and `device_option` later read the player's choice back through `option`.
 * Nothing is kept between calls, and a null callback or an unanswered question gives a default,
 * not an error.
 */
#include "environment.hpp"

namespace trevane_libretro {

namespace {

constexpr unsigned MESSAGE_FRAMES = 180;

constexpr const char* AUTO_DISK_KEY = "trevane_auto_disk";
constexpr const char* DEVICE_KEY = "trevane_device";

constexpr std::pair<std::string_view, u8> DEVICES[] = {
    {"pads", 1},
    {"four-score", 2},
    {"famicom-four-players", 3},
    {"zapper", 8},
    {"two-zappers", 9},
    {"power-pad", 12},
    {"family-trainer", 14},
    {"vaus", 15},
    {"hyper-shot", 18},
    {"keyboard", 35},
    {"subor-keyboard", 38},
    {"snes-mouse", 41},
    {"snes-pads", 43},
    {"turbo-file", 33},
    {"rob", 31},
};

std::optional<std::string> option(abi::Environment environment, const char* key) {
    abi::Variable variable = {key, nullptr};
    if (!environment || !environment(abi::GET_VARIABLE, &variable) || !variable.value) return std::nullopt;
    return variable.value;
}

} // namespace

void show(abi::Environment environment, const std::string& text) {
    const abi::Message message = {text.c_str(), MESSAGE_FRAMES};
    // The front end reads up to the first zero byte, so text with one inside would be cut short
    // and is not shown.
    if (!text.contains('\0')) tell(environment, abi::SET_MESSAGE, &message);
}

std::optional<Path> directory(abi::Environment environment, abi::Command command) {
    const char* path = nullptr;
    if (!environment || !environment(command, &path) || !path) return std::nullopt;
    return path;
}

void declare_options(abi::Environment environment) {
    // The first value after the semicolon is the default, so `auto` leads. It is not in `DEVICES`,
    // and `device_option` therefore answers nothing for it.
    std::string devices = "Peripheral (applies when a game loads); auto";
    for (const auto& [name, number] : DEVICES) devices.append("|").append(name);

    const abi::Variable options[] = {
        {AUTO_DISK_KEY, "FDS: change disk sides automatically; enabled|disabled"},
        {DEVICE_KEY, devices.c_str()},
        {},
    };
    tell(environment, abi::SET_VARIABLES, options);
}

bool options_changed(abi::Environment environment) {
    bool changed = false;
    if (environment) environment(abi::GET_VARIABLE_UPDATE, &changed);
    return changed;
}

// A missing answer also differs from "disabled", so switching is on unless the player turned it
// off.
bool auto_disk_option(abi::Environment environment) { return option(environment, AUTO_DISK_KEY) != "disabled"; }

std::optional<u8> device_option(abi::Environment environment) {
    const std::optional<std::string> chosen = option(environment, DEVICE_KEY);
    for (const auto& [name, number] : DEVICES)
        if (chosen == name) return number;
    return std::nullopt;
}

} // namespace trevane_libretro
