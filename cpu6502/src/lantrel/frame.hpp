#pragma once

#include <optional>

#include "lantrel/alu.hpp"

namespace lantrel {

/// The processor's interrupt inputs, through which its bus raises them and reports DMA stalls.
///
/// A 6502 polls its lines before an instruction's last cycle. Rather than sampling them on every cycle, the first
/// change after an access keeps the old lines in `poll`, and the next access forgets them: whatever is left when
/// the instruction ends is a change that came too late.
struct Frame {
    static constexpr u8 IRQ = 1;
    static constexpr u8 NMI = 2;     ///< An edge, latched until it is served.
    static constexpr u8 BLOCKED = 4; ///< No interrupt at this boundary: a handler's first instruction always runs.

    void request_maskable_interrupt() { raise(IRQ); }
    void request_non_maskable_interrupt() { raise(NMI); }
    void clear_maskable_interrupt() {
        request(lines & ~IRQ);
        if (pending) *pending &= ~IRQ;
    }
    void request_reset() { reset_pending = true; }

    /// Called before the first cycle of a DMA stall, and after each.
    void note_stall() {
        stall_before = stall_last;
        stall_last = lines;
        access();
    }
    void forget_stalls() { stall_before = stall_last = std::optional<u8>(); }

    void access() { poll = std::optional<u8>(); } // One store, where `reset` would test first.

    bool reset_pending = false;
    std::optional<u8> pending; ///< The lines that decide the next boundary, in place of `lines`.
    std::optional<u8> poll;
    std::optional<u8> stall_last;
    std::optional<u8> stall_before;
    std::optional<u8> old_i; ///< CLI, SEI and PLP change I after the poll, so one boundary goes by its old value.
    bool halted = false;
    bool stalled = false; ///< DMA delayed the latest read.
    u8 lines = 0;

private:
    void request(u8 new_lines) {
        if (!poll) poll = lines;
        lines = new_lines;
    }
    void raise(u8 line) {
        request(lines | line);
        if (pending && !(*pending & BLOCKED)) *pending |= line;
    }
};

} // namespace lantrel
