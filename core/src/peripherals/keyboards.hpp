#pragma once

/// Both keyboards are scanned alike: OUT0 returns to row 0, OUT1 selects a half of the row and steps to the next
/// row as it falls, OUT2 enables the keyboard, and the four keys of the half pull D1 to D4 of $4017 low.

#include "peripherals/data_recorder.hpp"
#include "peripherals/device.hpp"
#include "peripherals/keys.hpp"

namespace trevane::peripherals {

/// Nintendo's keyboard. Its cassette sockets carry OUT0 to the tape, and the tape to D1 of $4016.
class FamilyBasicKeyboard final : public SavedExpansionDevice<FamilyBasicKeyboard> {
public:
    void set_out(u8 out, const Ppu& ppu) override;
    u8 read(unsigned port, const Ppu& ppu) override;
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(keys, fixed_shape(recorder), below(ROWS, row), below(2, column), enabled); }

    Keys keys;
    std::optional<DataRecorder> recorder = DataRecorder{};

private:
    static constexpr u64 ROWS = 10;

    u64 row = 0;
    u64 column = 0;
    bool enabled = false;
};

/// The PC-style keyboard of Subor's educational computers.
class SuborKeyboard final : public SavedExpansionDevice<SuborKeyboard> {
public:
    void set_out(u8 out, const Ppu&) override;
    u8 read(unsigned port, const Ppu&) override;
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(keys, row, below(2, high)); }

    Keys keys;

private:
    static constexpr u64 ROWS = 13;

    u64 row = 0;
    u64 high = 0;
};

} // namespace trevane::peripherals
