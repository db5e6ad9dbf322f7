#pragma once

/// The floor mat in its two wirings. Bit n of `buttons` is the mat's button n + 1.

#include "peripherals/device.hpp"

namespace trevane::peripherals {

/// The NES mat: two shift registers, read side by side on D3 and D4.
class PowerPad final : public SavedPortDevice<PowerPad> {
public:
    void set_strobe(bool level, const Ppu&) override {
        if (level || strobe) reload();
        strobe = level;
    }
    u8 read(const Ppu&) override {
        if (strobe) reload();
        return drive(D3, low & 1) | drive(D4, high & 1);
    }
    void clock(const Ppu&) override {
        if (strobe) return reload();
        low = low >> 1 | 0x80;
        high = high >> 1 | 0x80;
    }

    void record(auto& r) { r(buttons, strobe, below(0x100, low), below(0x100, high)); }

    u32 buttons = 0;

private:
    u32 gather(std::initializer_list<unsigned> numbers) const {
        u32 bits = 0;
        for (unsigned position = 0; const unsigned number : numbers) bits |= bit(buttons, number - 1) << position++;
        return bits;
    }
    void reload() {
        low = gather({2, 1, 5, 9, 6, 10, 11, 7});
        high = gather({4, 3, 12, 8}) | 0xF0;
    }

    bool strobe = false;
    u32 low = 0, high = 0;
};

/// The Famicom mat: a bare matrix. Each OUT line, when low, selects a row of four, which pull D4 to D1 low.
class FamilyTrainer final : public SavedExpansionDevice<FamilyTrainer> {
public:
    void set_out(u8 value, const Ppu&) override { out = value & (OUT0 | OUT1 | OUT2); }
    u8 read(unsigned port, const Ppu&) override {
        if (port == 0) return 0;
        u32 row = 0;
        if (!(out & OUT2)) row |= buttons;
        if (!(out & OUT1)) row |= buttons >> 4;
        if (!(out & OUT0)) row |= buttons >> 8;
        return reversed_bits(~row, 4) << 1;
    }
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(buttons, out); }

    u32 buttons = 0;

private:
    u8 out = OUT0 | OUT1 | OUT2;
};

} // namespace trevane::peripherals
