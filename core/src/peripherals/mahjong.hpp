#pragma once

#include "peripherals/device.hpp"
#include "peripherals/keys.hpp"

namespace trevane::peripherals {

/// Capcom's mahjong panel. OUT1 and OUT2 select a row of keys, which is then read like a pad on D1 of $4017.
class JissenMahjong final : public SavedExpansionDevice<JissenMahjong> {
public:
    void set_out(u8 out, const Ppu&) override {
        row = out >> 1 & 3;
        if ((out & OUT0) || strobe) load();
        strobe = out & OUT0;
    }
    u8 read(unsigned port, const Ppu&) override {
        if (port == 0) return 0;
        if (strobe) load();
        return drive(D1, shift & 1);
    }
    void clock(unsigned port, const Ppu&) override {
        if (port == 1 && !strobe) shift = shift >> 1 | 0x80;
    }

    void record(auto& r) { r(keys, strobe, below(4, row), below(0x100, shift)); }

    Keys keys;

private:
    static constexpr const char* MATRIX[3][8] = {
        {nullptr, nullptr, "N", "M", "L", "K", "J", "I"},
        {"H", "G", "F", "E", "D", "C", "B", "A"},
        {nullptr, "RON", "RIICHI", "CHII", "PON", "KAN", "START", "SELECT"},
    };

    /// Selection 0 connects both rows of letters at once.
    void load() {
        shift = row == 0 ? key_bits(keys, MATRIX[0]) | key_bits(keys, MATRIX[1]) : key_bits(keys, MATRIX[row - 1]);
    }

    bool strobe = false;
    u64 row = 0;
    u32 shift = 0xFF;
};

} // namespace trevane::peripherals
