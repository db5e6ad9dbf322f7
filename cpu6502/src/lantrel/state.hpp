/*
 * Holds a processor's registers and interrupt state in plain fields, for saving between steps. The
 * interrupt part is translated from a `Frame` and back, keeping a polled line apart only where it
 * differs from the line itself; what a frame tracks within an instruction is left out.
 */
#pragma once

#include <expected>
#include <string>

#include "lantrel/frame.hpp"

namespace lantrel {

/// All that there is to a processor between two steps.
struct CpuFields {
    void poll_fields(const Frame& frame) {
        const u8 decision = frame.pending.value_or(frame.lines);
        // An IRQ that came too late has `lines` at IRQ and `pending` at 0, which gives `irq_line`
        // true and `irq_poll` false. The NMI agrees in both, so `nmi_poll` stays empty.
        const auto where_different = [&](u8 line) {
            return (decision ^ frame.lines) & line ? std::optional<bool>(decision & line) : std::nullopt;
        };
        jammed = frame.halted;
        reset_pending = frame.reset_pending;
        irq_line = frame.lines & Frame::IRQ;
        nmi_line = frame.lines & Frame::NMI;
        old_i = frame.old_i.transform([](u8 i) { return i != 0; });
        irq_poll = where_different(Frame::IRQ);
        nmi_poll = where_different(Frame::NMI);
        poll_blocked = decision & Frame::BLOCKED;
    }

    Frame restore_poll() const {
        Frame frame;
        frame.halted = jammed;
        frame.reset_pending = reset_pending;
        frame.lines = irq_line * Frame::IRQ | nmi_line * Frame::NMI;
        frame.old_i = old_i.transform([](bool set) -> u8 { return set ? flag::I : 0; });
        const u8 decision = irq_poll.value_or(irq_line) * Frame::IRQ | nmi_poll.value_or(nmi_line) * Frame::NMI |
                            poll_blocked * Frame::BLOCKED;
        // Equal values need no `pending`, as the boundary then goes by `lines`.
        if (decision != frame.lines) frame.pending = decision;
        return frame;
    }

    std::expected<void, std::string> validate() const {
        if ((p & (flag::ONE | flag::B)) == flag::ONE) return {};
        return std::unexpected("p must have bit 5 set and B (bit 4) clear");
    }

    // The fields go to `r` as lvalues, so it can read or fill them.
    void record(auto& r) {
        r(a, x, y, s, pc, p, jammed, reset_pending, irq_line, nmi_line, old_i, irq_poll, nmi_poll, poll_blocked);
    }

    u8 a = 0, x = 0, y = 0, s = 0;
    u16 pc = 0;
    u8 p = 0;
    bool jammed = false;
    bool reset_pending = false;
    bool irq_line = false;
    bool nmi_line = false;
    std::optional<bool> old_i = {};
    std::optional<bool> irq_poll = {}; ///< What the next boundary goes by, where that is not the line itself.
    std::optional<bool> nmi_poll = {};
    bool poll_blocked = false;
};

} // namespace lantrel
