#pragma once

#include "cartridge/connector.hpp"

namespace trevane::cartridge {

/// The console's side of the connector. It owns the cartridge, and spares the busiest operations their virtual
/// call on the many boards that leave them at the defaults.
///
/// A copy holds the same cartridge, so the picture unit can be copied to have a state read into it.
class Slot {
public:
    explicit Slot(Built inserted = make<Empty>())
        : owner(std::move(inserted)), cartridge(owner.get()), windows(cartridge->banked()),
          plain(cartridge->plain_operations()) {}

    Cartridge& operator*() const { return *cartridge; }
    Cartridge* operator->() const { return cartridge; }

    CpuRead cpu_read(u16 address, Ticks time) const {
        if (plain.cpu_read) return windows->base_cpu_read(address);
        return cartridge->cpu_read(address, time);
    }

    void cpu_write(u16 address, u8 value, Ticks time) const {
        if (plain.cpu_write) windows->base_cpu_write(address, value);
        else cartridge->cpu_write(address, value, time);
    }

    /// Whether the processor or the picture unit may go further still, and read `banked()` without asking each
    /// time.
    bool plain_cpu_reads() const { return plain.cpu_read; }
    bool plain_video() const { return plain.ppu_read && plain.ciram_a10; }
    const Banked& banked() const { return *windows; }

    bool has_irq() const { return !plain.irq; }
    bool irq() const { return has_irq() && cartridge->irq(); }

private:
    std::shared_ptr<Cartridge> owner;
    Cartridge* cartridge; ///< Spares each call the test for null that `owner` would make.
    Banked* windows; ///< Loading a state replaces a cartridge's contents, never the object, so this stays valid.
    PlainOperations plain;
};

} // namespace trevane::cartridge
