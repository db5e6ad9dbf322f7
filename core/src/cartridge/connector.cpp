/*
 * Gives cartridges their default handling of battery memory, which rests on the board's bank
 * windows, and works out the gain of expansion sound.
 */
#include "cartridge/connector.hpp"

#include <cmath>

namespace trevane::cartridge {

std::optional<Bytes> Cartridge::battery_ram() const {
    const Banked* b = banked();
    return b ? b->base_battery_ram() : std::nullopt;
}

void Cartridge::restore(ByteSpan data) {
    Banked* b = banked();
    if (!b) return;
    if (data.size() != b->prg_ram.size()) stop("a battery image of another length restored");
    b->prg_ram.copy_from(data);
}

// The length is compared first because `restore` stops on a mismatch, while here it is an ordinary
// failure.
bool Cartridge::restore_battery(ByteSpan data) {
    const std::optional<Bytes> present = battery_ram();
    if (!present || present->size() != data.size()) return false;
    restore(data);
    return true;
}

// Decibels count amplitude: 0 gives about 0.000664 per unit of swing, and 20 gives ten times that.
double expansion_gain(double decibels) { return std::pow(10.0, decibels / 20) * 0.14937681761528873 / 225; }

} // namespace trevane::cartridge
