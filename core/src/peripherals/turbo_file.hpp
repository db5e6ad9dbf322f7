#pragma once

#include "peripherals/device.hpp"

namespace trevane::peripherals {

/// ASCII's Turbo File: battery-backed memory behind a bit counter. A low OUT1 rewinds the counter, and each fall of
/// OUT2 stores OUT0 and steps it. The current bit shows on D2 of $4017, so a game reads by writing back what it
/// saw.
class TurboFile final : public SavedExpansionDevice<TurboFile> {
public:
    static constexpr u64 SIZE = 8 * KiB;

    void set_out(u8 value, const Ppu&) override {
        if (!(value & OUT1)) address = bit = 0;
        if (out & ~value & OUT2) {
            if (!locked) data[address] = with_bits(data[address], 1 << bit, (value & OUT0) << bit);
            bit = (bit + 1) % 8;
            if (bit == 0) address = (address + 1) % SIZE;
        }
        out = value;
    }
    u8 read(unsigned port, const Ppu&) override { return drive(D2, port == 1 && trevane::bit(data[address], bit)); }
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(fixed_shape(data), locked, below(SIZE, address), below(8, bit), out); }

    Bytes data = Bytes(SIZE); ///< Whoever fills it keeps its length.

private:
    bool locked = false; ///< The write-protect switch.
    u64 address = 0;
    u32 bit = 0;
    u8 out = 0;
};

} // namespace trevane::peripherals
