#pragma once

#include "peripherals/joypad.hpp"
#include "video.hpp"

namespace trevane::peripherals {

/// For each colour, how many lines a gun's sensor stays on after the beam has drawn it.
std::vector<double> zapper_lines(const video::Palette& palette);

/// The NES light gun: D3 is low while it sees light, D4 is the trigger.
class Zapper final : public SavedPortDevice<Zapper> {
public:
    using Aim = std::optional<std::pair<i64, i64>>;

    Zapper(const Timing& timing, const video::Palette& palette);

    void set_trigger(bool pulled, Ticks now) {
        if (trigger && !pulled) released_at = now;
        trigger = pulled;
    }
    bool light(const Ppu& ppu) const;

    void set_strobe(bool, const Ppu&) override {}
    u8 read(const Ppu& ppu) override;
    void clock(const Ppu&) override {}

    void record(auto& r) {
        r(aim, trigger, fixed(dots_per_line), fixed(frame_dots), fixed(hold_ticks), released_at,
          fixed_shape(lines));
    }

    Aim aim; ///< A pixel, x first.
    bool trigger = false;

private:
    i64 dots_per_line = Timing::DOTS_PER_LINE;
    i64 frame_dots;
    double hold_ticks; ///< A capacitor keeps the trigger line high for a tenth of a second after its release.
    std::optional<Ticks> released_at;
    std::vector<double> lines;
};

/// The same gun on the Famicom's expansion port, where it answers $4017.
class FamicomZapper final : public SavedExpansionDevice<FamicomZapper> {
public:
    FamicomZapper(const Timing& timing, const video::Palette& palette) : zapper(timing, palette) {}

    void set_out(u8, const Ppu&) override {}
    u8 read(unsigned port, const Ppu& ppu) override { return port == 1 ? zapper.read(ppu) : 0; }
    void clock(unsigned, const Ppu&) override {}

    void record(auto& r) { r(zapper); }

    Zapper zapper;
};

/// Bandai's machine gun: a pad on $4016, and on $4017 a light gun whose trigger is a plain switch.
class BandaiHyperShot final : public SavedExpansionDevice<BandaiHyperShot> {
public:
    BandaiHyperShot(const Timing& timing, const video::Palette& palette) : zapper(timing, palette) {}

    void set_out(u8 out, const Ppu& ppu) override {
        pad.set_strobe(out & OUT0, ppu);
        rumble = out & OUT1;
        sound = out & OUT2;
    }
    u8 read(unsigned port, const Ppu& ppu) override {
        if (port == 0) return drive(D1, !pad.strobe && pad.read(ppu));
        return drive(D3, !zapper.light(ppu)) | drive(D4, zapper.trigger);
    }
    void clock(unsigned port, const Ppu& ppu) override {
        if (port == 0) pad.clock(ppu);
    }

    void record(auto& r) { r(pad, zapper, rumble, sound); }

    joypad::StandardController pad;
    Zapper zapper;

private:
    bool rumble = false;
    bool sound = false;
};

} // namespace trevane::peripherals
