#include "cartridge/connector.hpp"

#include <cmath>

namespace trevane::cartridge {

CpuRead Cartridge::cpu_read(u16 address, Ticks) {
    const Banked* b = banked();
    return b ? b->base_cpu_read(address) : std::nullopt;
}

void Cartridge::cpu_write(u16 address, u8 value, Ticks) {
    if (Banked* b = banked()) b->base_cpu_write(address, value);
}

std::optional<bool> Cartridge::ciram_a10(u16 address) {
    const Banked* b = banked();
    return b ? b->base_ciram_a10(address) : std::nullopt;
}

std::optional<u8> Cartridge::ppu_read(u16 address, Ticks) {
    const Banked* b = banked();
    return b ? b->base_ppu_read(address) : std::nullopt;
}

void Cartridge::ppu_write(u16 address, u8 value, Ticks) {
    if (Banked* b = banked()) b->base_ppu_write(address, value);
}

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

bool Cartridge::restore_battery(ByteSpan data) {
    const std::optional<Bytes> present = battery_ram();
    if (!present || present->size() != data.size()) return false;
    restore(data);
    return true;
}

double expansion_gain(double decibels) { return std::pow(10.0, decibels / 20) * 0.14937681761528873 / 225; }

} // namespace trevane::cartridge
