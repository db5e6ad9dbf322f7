#pragma once

#include <initializer_list>

#include "state/record.hpp"

namespace trevane::peripherals {

/// A stretch of a serial report. A plain truth value is a stretch of one bit.
struct BitRun {
    constexpr BitRun(bool level) : value(level), count(1) {}
    constexpr BitRun(u32 value, unsigned count) : value(value), count(count) {}

    u32 value; ///< Bit 0 is sent first.
    unsigned count;
};

constexpr BitRun lsb_first(u32 value, unsigned count) { return {value, count}; }
constexpr BitRun msb_first(u32 value, unsigned count) { return {reversed_bits(value, count), count}; }

/// Replaces `bits` with the runs, one bit to an entry.
inline void spell_out(Bytes& bits, std::initializer_list<BitRun> runs) {
    bits.clear();
    for (const BitRun& run : runs)
        for (unsigned i = 0; i < run.count; ++i) bits.push_back(bit(run.value, i));
}

/// A latched report that leaves by one data line, a bit with each clock.
struct SerialReport {
    SerialReport(u8 bit, u8 fill) : bit(bit), fill(fill) {}

    bool falls(bool level) const { return strobe && !level; }
    bool exhausted() const { return index >= bits.size(); }

    void latch(std::initializer_list<BitRun> runs) {
        spell_out(bits, runs);
        index = 0;
    }
    u8 read() const { return (strobe || exhausted() ? fill : bits[index]) << bit; }
    void clock() { index += !strobe; }

    void record(auto& r) { r(strobe, below(2, bits), index, fixed(bit), fixed(fill)); }

    bool strobe = false;
    Bytes bits;
    u64 index = 0;
    u8 bit;  ///< The number of the data line.
    u8 fill; ///< What the line shows when there is nothing to send.
};

} // namespace trevane::peripherals
