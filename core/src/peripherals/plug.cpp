/*
 * Turns an expansion-device number into attached devices. plug() picks the palette that guns and
 * the robot will see, then one switch case builds the devices and moves them into the caller's
 * Ports through the Sockets helpers. Each helper also returns the Plugged value that tells the
 * host where its input goes, so the device type and the arrangement in a case have to agree.
 */
#include "peripherals/plug.hpp"

#include "peripherals/button_boxes.hpp"
#include "peripherals/keyboards.hpp"
#include "peripherals/light_guns.hpp"
#include "peripherals/mahjong.hpp"
#include "peripherals/mats.hpp"
#include "peripherals/mice.hpp"
#include "peripherals/paddles.hpp"
#include "peripherals/pads.hpp"
#include "peripherals/tablet.hpp"
#include "peripherals/turbo_file.hpp"

namespace trevane::peripherals {
namespace {

// The greys stand in when the region's palette cannot be loaded, so there is a palette in any
// case.
video::Palette reference_palette(const Timing& timing) {
    return video::load_palette(video::palette_for(timing), timing.swap_emphasis).value_or(grey_palette());
}

/// The ways of filling the sockets, each with the arrangement that it makes.
struct Sockets {
    template <class Device>
    Plugged port(unsigned index, Device device, Plugged::Arrangement arrangement = Plugged::Port) const {
        ports.pads[index] = std::make_unique<Device>(std::move(device));
        return {arrangement, index};
    }

    // The results of port() are dropped here, because one arrangement describes the pair and
    // `port` stays 0.
    template <class Device>
    Plugged both_ports(Device first, Device second, Plugged::Arrangement arrangement = Plugged::BothPorts) const {
        port(0, std::move(first));
        port(1, std::move(second));
        return {arrangement};
    }

    template <class Device>
    Plugged expansion(Device device, Plugged::Arrangement arrangement = Plugged::Expansion) const {
        ports.expansion = std::make_unique<Device>(std::move(device));
        return {arrangement};
    }

    // The keyboard takes the expansion socket and the mouse a controller port; the returned index
    // tells which one.
    Plugged subor_keyboard_with(unsigned mouse_port, auto mouse) const {
        expansion(SuborKeyboard());
        return port(mouse_port, std::move(mouse), Plugged::KeyboardMouse);
    }

    // Being a reference, it lets the const methods above fill the caller's sockets.
    Ports& ports;
};

} // namespace

video::Palette grey_palette() {
    constexpr std::array<u8, 4> LEVELS = {0x66, 0xAD, 0xFF, 0xFF};
    video::Palette palette;
    // Bits 4 and 5 choose the level and columns 0xD to 0xF are black: 0x16 becomes 0xAD in each
    // component, 0x1D becomes 0. Higher bits are ignored, so the pattern repeats every 64 entries.
    for (u64 colour = 0; colour < palette.size(); ++colour)
        palette[colour].fill((colour & 0xF) >= 0xD ? 0 : LEVELS[colour >> 4 & 3]);
    return palette;
}

Plugged plug(Ports& ports, const Timing& timing, u8 kind, bool famicom,
             const std::optional<video::Palette>& palette) {
    const video::Palette colours = palette ? *palette : reference_palette(timing);
    const Sockets in{ports};

    switch (kind) {
    // The signatures differ in one bit: 0x08 shows a 1 at the fourth read after the sixteen
    // buttons, 0x04 at the third.
    case 0x02: return in.both_ports(TapPort(0x08), TapPort(0x04), Plugged::FourScore);
    case 0x03: return in.expansion(ExpansionPads());
    case 0x08:
        if (famicom) return in.expansion(FamicomZapper(timing, colours), Plugged::FamicomZapper);
        return in.port(1, Zapper(timing, colours));
    case 0x09: return in.both_ports(Zapper(timing, colours), Zapper(timing, colours));
    case 0x0A: return in.expansion(BandaiHyperShot(timing, colours));
    case 0x0B: // The mat has a side A and a side B, which differ only in their print.
    case 0x0C: return in.port(1, PowerPad());
    case 0x0D:
    case 0x0E:
    case 0x1A: return in.expansion(FamilyTrainer());
    case 0x10:
        // On a Famicom this is the paddle without a second one; otherwise the number means the
        // same as 0x0F.
        if (famicom) return in.expansion(VausFamicom(Vaus(timing), std::nullopt), Plugged::VausFamicom);
        [[fallthrough]];
    case 0x0F: return in.port(1, VausNes(timing), Plugged::VausNes);
    case 0x11: return in.expansion(VausFamicom(Vaus(timing), Vaus(timing)), Plugged::TwoVaus);
    case 0x12: return in.expansion(KonamiHyperShot());
    case 0x13: return in.expansion(CoconutsPachinko());
    case 0x14: return in.expansion(ExcitingBoxing());
    case 0x15: return in.expansion(JissenMahjong());
    case 0x16: return in.expansion(Partytap());
    case 0x17: return in.expansion(OekaKidsTablet());
    case 0x1D: return in.expansion(Famicom3DSystem());
    case 0x1F:
    // The robot takes no socket. It travels in the result, since it watches the picture instead of
    // answering reads.
    case 0x2E: return {.arrangement = Plugged::Rob, .rob = Rob(colours)};
    // The same device as for 0x23; only the arrangement differs.
    case 0x20: return in.expansion(FamilyBasicKeyboard(), Plugged::RecorderOnly);
    case 0x21: return in.expansion(TurboFile());
    case 0x23: return in.expansion(FamilyBasicKeyboard());
    case 0x26: return in.expansion(SuborKeyboard());
    case 0x27: return in.subor_keyboard_with(1, MacroWinnersMouse(false));
    case 0x28: return in.subor_keyboard_with(0, SuborMouse());
    case 0x29: return in.port(0, SnesMouse());
    case 0x2B: return in.both_ports(SnesController(), SnesController());
    case 0x36: return in.subor_keyboard_with(1, SuborMouse());
    case 0x37:
        // The two patterns are complements, and so are the fills that follow them. D3 runs two
        // bits ahead, so it reaches the fill at index 6, while D4 does so at index 8.
        return in.both_ports(PortTestPort({1, 0, 1, 0, 1, 0, 1, 0}, 1), PortTestPort({0, 1, 0, 1, 0, 1, 0, 1}, 0));
    case 0x43: return in.port(0, YuxingMouse());
    case 0x44: return in.subor_keyboard_with(0, YuxingMouse());
    case 0x48: return in.port(1, SnesMouse());
    case 0x49: return in.port(0, Zapper(timing, colours));
    case 0x4F: return in.subor_keyboard_with(1, MacroWinnersMouse(true));
    case 0x50: return in.expansion(HoriTrack());
    // Unlisted numbers attach nothing and leave the ports untouched.
    default: return {Plugged::Pads};
    }
}

} // namespace trevane::peripherals
