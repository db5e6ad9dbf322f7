#pragma once

#include "cartridge/boards/mmc3_clones/clone.hpp"
#include "cartridge/flash.hpp"

/// Boards whose games save by rewriting their own PRG.
namespace trevane::cartridge::mmc3_clones {

/// A clone whose PRG is a flash chip with sectors of 64 KiB. The whole chip is the save.
template <class Board>
class FlashClone : public Clone<Board> {
public:
    using Clone<Board>::b;

    FlashClone(const RomImage& image, Ticks cycle, u8 manufacturer, u8 device)
        : Clone<Board>(image, cycle),
          flash{.manufacturer = manufacturer, .device = device, .address_mask = 0x7FF, .sector_size = 64 * KiB} {}

    CpuRead cpu_read(u16 address, Ticks) override {
        if (address >= 0x8000 && flash.id_mode) return flash.read(b.prg, b.prg_index(address));
        return b.base_cpu_read(address);
    }

    /// The flash and the registers both hear every write; the flash by the banks as they were before it.
    void cpu_write(u16 address, u8 value, Ticks) override {
        if (address < 0x8000) return b.base_cpu_write(address, value);
        flash.write(b.prg, b.prg_index(address), value);
        this->self().write_register(address, value);
    }

    std::optional<Bytes> battery_ram() const override { return b.prg.to_bytes(); }
    void restore(ByteSpan data) override { b.prg.copy_from(data); }

protected:
    flash::Flash flash;
};

/// Mapper 406: A1 stands in for A0, or on the later board $8000 and $E000 change places.
class Haradius406 final : public FlashClone<Haradius406> {
public:
    Haradius406(const RomImage& image, Ticks cycle)
        : FlashClone(image, cycle, image.info.submapper == 0 ? 0xC2 : 0x01, 0xA4), rewired(image.info.submapper) {
        update();
    }

    void write_register(u16 address, u8 value) {
        if (rewired == 0) address = with_bits(address, 1, address >> 1);
        else if (address < 0xA000 || address >= 0xE000) address ^= 0x6000;
        base_cpu_write(address, value);
    }

    void record(auto& r) { r(b, m, fixed(rewired), flash); }

private:
    u8 rewired;
};

/// Mapper 451: only the chip's counter is used. Banks, mirroring and line count all come from the address.
class Haratyler451 final : public FlashClone<Haratyler451> {
public:
    Haratyler451(const RomImage& image, Ticks cycle) : FlashClone(image, cycle, 0x37, 0x86) { update(); }

    void write_register(u16 address, u8) {
        switch (address & 0xE000) {
        case 0xA000: return b.set_mirroring(horizontal_if(bit(address, 0)));
        case 0xC000:
            base_cpu_write(0xC000, address - 1);
            base_cpu_write(0xC001, 0);
            return base_cpu_write((address & 0xFF) == 0xFF ? 0xE000 : 0xE001, 0);
        case 0xE000: bank = address & 3; return update();
        }
    }

    void update() {
        const unsigned within = bit(bank, 1) * 8 + bit(bank, 0);
        b.map_prg(0, 8, 0x00);
        b.map_prg(1, 8, 0x10 + within);
        b.map_prg(2, 8, 0x20 + within);
        b.map_prg(3, 8, 0x30);
        b.map_chr(0, 8, bank & 1);
    }

    void record(auto& r) { r(b, m, bank, flash); }

private:
    u8 bank = 0;
};

} // namespace trevane::cartridge::mmc3_clones
