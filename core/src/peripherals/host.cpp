/*
 * Carries one frame of host input to whatever sits in the console's sockets. `apply` makes two
 * passes: it writes a byte to each standard pad that `players` finds, then a Feeder serves the
 * devices that `devices` lists. Both read the arrangement in Plugged, so it has to be the one that
 * plugging returned for these same ports. The keyboard is shared, so `typing` is settled before
 * the Feeder is built, and a device that is typed on takes the keys away from the pads.
 */
#include "peripherals/host.hpp"

#include <algorithm>

#include "peripherals/button_boxes.hpp"
#include "peripherals/host_keys.hpp"
#include "peripherals/keyboards.hpp"
#include "peripherals/light_guns.hpp"
#include "peripherals/mahjong.hpp"
#include "peripherals/mats.hpp"
#include "peripherals/mice.hpp"
#include "peripherals/paddles.hpp"
#include "peripherals/pads.hpp"
#include "peripherals/screen.hpp"
#include "peripherals/tablet.hpp"
#include "ppu/ppu.hpp"

namespace trevane::host {
namespace {

using namespace peripherals;

/// Whatever is in a socket; null for an empty one.
using Device = state::Snapshot*;

template <class T>
T* as(Device device) {
    // A null device casts to null, so an empty socket needs no check by the callers.
    return dynamic_cast<T*>(device);
}

/// Three rows of four keys, which lie as the buttons of a mat do.
constexpr std::array MAT_KEYS = {"K_1", "K_2", "K_3", "K_4", "K_q", "K_w",
                                 "K_e", "K_r", "K_a", "K_s", "K_d", "K_f"};
constexpr std::array BUZZER_KEYS = {"K_1", "K_2", "K_3", "K_4", "K_5", "K_6"};

/// The keyboard as the first player's pad, in the order of the pad's bits.
constexpr std::array PAD_KEYS = {"K_x", "K_z", "K_RSHIFT", "K_RETURN", "K_UP", "K_DOWN", "K_LEFT", "K_RIGHT"};
// The null keeps the place of Select, so that K_KP_ENTER lands on bit 3, which is Start.
constexpr std::array<const char*, 4> ALTERNATIVE_PAD_KEYS = {"K_k", "K_j", nullptr, "K_KP_ENTER"};
constexpr std::array SNES_EXTRA_KEYS = {"K_c", "K_v", "K_a", "K_s"};

/// The devices that may take more from the host than the buttons of a standard pad.
std::vector<Device> devices(Ports& ports, const Plugged& plugged) {
    switch (plugged.arrangement) {
    case Plugged::Port:
    case Plugged::VausNes: return {ports.pads[plugged.port].get()};
    case Plugged::BothPorts: return {ports.pads[0].get(), ports.pads[1].get()};
    case Plugged::Expansion:
    case Plugged::FamicomZapper:
    case Plugged::VausFamicom:
    case Plugged::TwoVaus: return {ports.expansion.get()};
    case Plugged::KeyboardMouse: return {ports.expansion.get(), ports.pads[plugged.port].get()};
    // FourScore ends up here: its pads get their bytes by way of `players`, and nothing is left to
    // serve.
    default: return {};
    }
}

/// The standard pads, loose or built into something else, in the order of their players.
std::vector<StandardController*> players(Ports& ports, const Plugged& plugged) {
    if (plugged.arrangement == Plugged::FourScore) {
        auto *left = as<TapPort>(ports.pads[0].get()), *right = as<TapPort>(ports.pads[1].get());
        if (!left || !right) return {};
        // The left tap holds players 1 and 3, the right one players 2 and 4.
        return {&left->first, &right->first, &left->second, &right->second};
    }

    std::vector<StandardController*> list;
    const auto add_pair = [&](ExpansionPads& pair) { list.insert(list.end(), {&pair.pads[0], &pair.pads[1]}); };
    // The offset is 0 or 1. After a pad in the first port the new one becomes player 2 and moves a
    // pad from the second port to player 3; with no pad at all it becomes player 1.
    const auto seat_second = [&](StandardController& pad) { list.insert(list.begin() + !list.empty(), &pad); };

    for (const auto& device : ports.pads) {
        if (auto* pad = as<StandardController>(device.get())) list.push_back(pad);
        else if (auto* tester = as<PortTestPort>(device.get())) list.push_back(&tester->pad);
    }
    const Device expansion = ports.expansion.get();
    if (auto* pair = as<ExpansionPads>(expansion)) add_pair(*pair);
    else if (auto* glasses = as<Famicom3DSystem>(expansion)) add_pair(glasses->pads);
    else if (auto* gun = as<BandaiHyperShot>(expansion)) seat_second(gun->pad);
    else if (auto* pachinko = as<CoconutsPachinko>(expansion)) seat_second(pachinko->pad);
    return list;
}

/// Whether one of them claims the host's keyboard for itself.
bool typing(const std::vector<Device>& devices) {
    return std::ranges::any_of(devices, [](Device device) {
        return as<FamilyBasicKeyboard>(device) || as<SuborKeyboard>(device) || as<JissenMahjong>(device);
    });
}

/// One frame's input on its way to the devices.
class Feeder {
public:
    Feeder(const HostInput& input, Ticks now, u8 paddle_base, bool typing)
        : input(input), now(now), paddle_base(paddle_base), typing(typing) {}

    // The sources are ORed, so a button is down while the gamepad or either key holds it.
    u8 pad_byte(u64 player) const {
        return gamepad(player).buttons() | spare_keys(player, PAD_KEYS) | spare_keys(player, ALTERNATIVE_PAD_KEYS);
    }
    bool microphone() const { return !typing && input.key("K_m"); }

    void serve(Device device) {
        // Each kind is tried in turn, and a match calls its overload of `feed`. A device of
        // another kind is left alone, so a new one needs both an overload and a place in this
        // list.
        serve_as<Zapper, FamicomZapper, BandaiHyperShot, VausNes, VausFamicom, PowerPad, FamilyTrainer,
                 KonamiHyperShot, ExcitingBoxing, Partytap, CoconutsPachinko, FamilyBasicKeyboard, SuborKeyboard,
                 JissenMahjong, Mouse, HoriTrack, OekaKidsTablet, SnesController>(device);
    }

private:
    template <class... Kinds>
    void serve_as(Device device) {
        ((as<Kinds>(device) ? feed(*as<Kinds>(device)) : void()), ...);
    }

    // A player without a gamepad gets one at rest.
    Gamepad gamepad(u64 player) const {
        return player < input.gamepads.size() ? input.gamepads[player] : Gamepad{};
    }

    /// A keyboard that nobody types on belongs to the first player.
    u32 spare_keys(u64 player, std::span<const char* const> names) const {
        return player == 0 && !typing ? key_bits(input.keys, names) : 0;
    }

    /// The pointer's place, with the picture scaled to `span`.
    i64 across(i64 span) const {
        // Clamping before scaling keeps the result between 0 and `span` - 1, even for a pointer
        // outside the picture.
        return std::clamp<i64>(input.pointer_x, 0, PICTURE_WIDTH - 1) * span / PICTURE_WIDTH;
    }
    i64 down(i64 span) const {
        return std::clamp<i64>(input.pointer_y, 0, PICTURE_HEIGHT - 1) * span / PICTURE_HEIGHT;
    }

    /// There is one pointer, so a second gun stays idle. The second button points away from the screen, to reload.
    void feed(Zapper& gun) {
        // The exchange sets the flag and returns its old value, so a second gun leaves here with
        // its aim and trigger unchanged.
        if (std::exchange(gun_served, true)) return;
        // Without the reset, the aim of the frame before would survive when the pointer leaves the
        // picture.
        gun.aim.reset();
        if (input.on_screen && !input.second_button) gun.aim.emplace(input.pointer_x, input.pointer_y);
        gun.set_trigger(input.trigger, now);
    }
    void feed(FamicomZapper& gun) { feed(gun.zapper); }
    void feed(BandaiHyperShot& gun) { feed(gun.zapper); }

    static void turn(Vaus& paddle, i64 position, bool fire) {
        paddle.position = std::clamp<i64>(position, 0, Vaus::LAST_POSITION);
        paddle.fire = fire;
    }
    void follow_pointer(Vaus& paddle) const { turn(paddle, paddle_base + across(160), input.trigger); }
    void follow_pad(Vaus& paddle, u8 pad) const {
        // Left and Right together cancel out. Right alone gives 1 and moves the paddle by 3 a
        // frame, until `turn` clamps it.
        const int direction = ((pad & joypad::Right) != 0) - ((pad & joypad::Left) != 0);
        turn(paddle, paddle.position + 3 * direction, pad & joypad::A);
    }
    void feed(VausNes& paddle) { follow_pointer(paddle.vaus); }
    void feed(VausFamicom& paddles) {
        follow_pointer(paddles.first);
        if (paddles.second) follow_pad(*paddles.second, pad_byte(1));
    }

    // `count` must not exceed the twelve keys. The boxer takes the upper two rows, whose eight
    // bits just fill its sensor byte.
    u16 mat_bits(u64 count = MAT_KEYS.size()) const {
        return key_bits(input.keys, std::span(MAT_KEYS).first(count));
    }
    void feed(PowerPad& mat) { mat.buttons = mat_bits(); }
    void feed(FamilyTrainer& mat) { mat.buttons = mat_bits(); }
    void feed(ExcitingBoxing& boxer) { boxer.sensors = mat_bits(8); }
    void feed(Partytap& buzzers) { buzzers.buttons = key_bits(input.keys, BUZZER_KEYS); }
    // The dial runs from 3 to at most 3 + 111 = 114, inside the 0 to 127 to which the device
    // clamps it.
    void feed(CoconutsPachinko& pachinko) { pachinko.dial = 3 + across(112); }
    void feed(KonamiHyperShot& pads) {
        constexpr u8 A_AND_B = joypad::A | joypad::B;
        // The second player's A alone is 0x01 << 2 = 0x04, which the device's read shifts once
        // more, onto D3.
        pads.buttons = (pad_byte(0) & A_AND_B) | (pad_byte(1) & A_AND_B) << 2;
    }

    void feed(FamilyBasicKeyboard& keyboard) { keyboard.keys = held(input, keyboard_keys()); }
    void feed(SuborKeyboard& keyboard) { keyboard.keys = held(input, subor_host_keys()); }
    void feed(JissenMahjong& panel) { panel.keys = held(input, mahjong_keys()); }

    void feed(Mouse& mouse) {
        mouse.pointer.move_by(input.mouse_dx, input.mouse_dy);
        mouse.pointer.primary = input.trigger;
        mouse.pointer.secondary = input.second_button;
    }
    void feed(HoriTrack& trackball) {
        trackball.pointer.move_by(input.mouse_dx, input.mouse_dy);
        // `players` does not look inside a trackball, so its built-in pad is filled here.
        trackball.pad.buttons = pad_byte(0);
    }
    void feed(OekaKidsTablet& tablet) {
        tablet.x = across(OekaKidsTablet::WIDTH);
        tablet.y = down(OekaKidsTablet::HEIGHT);
        tablet.touching = input.on_screen && input.trigger;
        tablet.click = input.second_button;
    }

    void feed(SnesController& pad) {
        // This counts Super NES pads, not sockets, so a lone one gets the first player's input in
        // either port.
        const u64 player = snes_pads_served++;
        // The standard byte stays in bits 0 to 7. K_c is bit 0 of the extra keys and moves to bit
        // 8.
        pad.buttons = pad_byte(player) | gamepad(player).snes_extra() | spare_keys(player, SNES_EXTRA_KEYS) << 8;
    }

    // Held by reference, so the input must outlive the Feeder.
    const HostInput& input;
    Ticks now;
    u8 paddle_base;
    bool typing;
    // This flag and the counter below must start afresh each frame, which is why `apply` builds a
    // new Feeder every time.
    bool gun_served = false;
    u64 snes_pads_served = 0;
};

} // namespace

Plugged plug_for_host(Ports& ports, const Timing& timing, u8 kind, bool famicom,
                      const std::optional<video::Palette>& palette) {
    constexpr u8 NES_PADDLE = 0x0F, FAMICOM_PADDLE = 0x10;
    // Changed before plugging, so that the sockets and the returned Plugged agree on the paddle.
    if (famicom && kind == NES_PADDLE) kind = FAMICOM_PADDLE;
    const Plugged plugged = plug(ports, timing, kind, famicom, palette);
    // Only after `plug` is it known whether the socket is free. Plugged need not mention these
    // pads, since `players` looks into the socket itself.
    if (famicom && !ports.expansion) ports.expansion = std::make_unique<ExpansionPads>();
    return plugged;
}

void apply(Ports& ports, const Ppu& ppu, const Plugged& plugged, const HostInput& input, u8 paddle_base) {
    const std::vector<Device> attached = devices(ports, plugged);
    Feeder feeder(input, ppu.time, paddle_base, typing(attached));
    // The list is in player order, so the running index is the player. A gun with a built-in pad
    // gets its buttons here and its aim from `serve`.
    for (u64 player = 0; auto* pad : players(ports, plugged)) pad->buttons = feeder.pad_byte(player++);
    ports.microphone = feeder.microphone();
    for (const Device device : attached) feeder.serve(device);
}

std::optional<std::string> after_frame(const Ppu& ppu, Plugged& plugged) {
    return plugged.rob ? plugged.rob->see(ppu.picture) : std::nullopt;
}

} // namespace trevane::host
