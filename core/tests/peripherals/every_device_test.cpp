/*
 * Puts the devices through the same checks: that a kind number fills the right sockets, that input
 * reaches them, and that their saved records restore, survive damage or are refused. RECORD_SIZES
 * supplies both the expected record lengths and the kinds that most tests loop over. Records are
 * matched to devices by position, so everything relies on the socket order of Desk::devices().
 */
#include <map>

#include "desk.hpp"
#include "support/damage.hpp"

namespace trevane::test {
namespace {

/// The lengths of the fresh records in port 1, port 2 and the expansion port of a NES, which tell the kinds apart.
constexpr u64 PAD = 3, GUN = 35 + 512 * 8, PADDLE = 36, SERIAL = 19, MOUSE = SERIAL + 18, SUBOR = 24;
// A kind listed here is also picked up by the input, resume and damage tests. Two entries mean an
// empty expansion port. The third entry of 0x0A, for example, is 3 + 4131 + 2 = 4136 bytes.
const std::map<u8, std::vector<u64>> RECORD_SIZES = {
    {0x01, {PAD, PAD}},
    {0x02, {13, 13}},
    {0x03, {PAD, PAD, 6}},
    {0x08, {PAD, GUN}},
    {0x09, {GUN, GUN}},
    {0x0A, {PAD, PAD, PAD + GUN + 2}},
    {0x0B, {PAD, 13}},
    {0x0C, {PAD, 13}},
    {0x0D, {PAD, PAD, 5}},
    {0x0E, {PAD, PAD, 5}},
    {0x0F, {PAD, PADDLE}},
    {0x10, {PAD, PADDLE}},
    {0x11, {PAD, PAD, PADDLE + 1 + PADDLE}},
    {0x12, {PAD, PAD, 2}},
    {0x13, {PAD, PAD, SERIAL + PAD + 8}},
    {0x14, {PAD, PAD, 2}},
    {0x15, {PAD, PAD, 21}},
    {0x16, {PAD, PAD, 18}},
    {0x17, {PAD, PAD, 35}},
    {0x1A, {PAD, PAD, 5}},
    {0x1D, {PAD, PAD, 7}},
    {0x20, {PAD, PAD, 50}},
    {0x21, {PAD, PAD, 8214}},
    {0x23, {PAD, PAD, 50}},
    {0x26, {PAD, PAD, SUBOR}},
    {0x27, {PAD, MOUSE + 9, SUBOR}},
    {0x28, {MOUSE, PAD, SUBOR}},
    {0x29, {MOUSE + 24, PAD}},
    {0x2B, {SERIAL + 2, SERIAL + 2}},
    {0x36, {PAD, MOUSE, SUBOR}},
    {0x37, {21, 21}},
    {0x43, {MOUSE, PAD}},
    {0x44, {MOUSE, PAD, SUBOR}},
    {0x48, {PAD, MOUSE + 24}},
    {0x49, {GUN, PAD}},
    {0x4F, {PAD, MOUSE + 9, SUBOR}},
    {0x50, {PAD, PAD, MOUSE + PAD + 2}},
};

std::vector<Bytes> records(const Desk& desk) {
    std::vector<Bytes> list;
    for (const state::Snapshot* device : desk.devices()) list.push_back(device->save_state());
    return list;
}

/// A game and a player that do anything at any time. Answers all that the game read.
Bytes play(Desk& desk, u64 seed, int steps) {
    // All choices come from the seed, so two desks in the same state that play the same seed must
    // read the same bytes.
    Random random(seed);
    Bytes seen;
    for (int step = 0; step < steps; ++step) {
        desk.ppu.time += random.below(20000);
        // Of 16 actions, one gives input, five write and ten read, with the reads split evenly
        // between the ports by the lowest bit.
        const u64 action = random.below(16);
        if (action == 0) desk.give(busy_player(random));
        else if (action < 6) desk.write(random.byte());
        else seen.push_back(desk.read(action & 1));
    }
    return seen;
}

TEST(EveryDevice, NumberFillsItsSockets) {
    // An int, because a u8 would wrap to 0 and the loop would not end.
    for (int kind = 0; kind < 256; ++kind) {
        const Desk desk(kind);
        std::vector<u64> sizes;
        for (const Bytes& record : records(desk)) sizes.push_back(record.size());
        // Kinds without an entry must look like 0x01, two plain pads.
        EXPECT_EQ(sizes, RECORD_SIZES.at(RECORD_SIZES.contains(kind) ? kind : 0x01)) << kind;
        // The robot is not among the devices, so the record sizes cannot show it.
        EXPECT_EQ(desk.plugged.rob.has_value(), kind == 0x1F || kind == 0x2E) << kind;
    }
}

TEST(EveryDevice, TakesHostInput) {
    // Expansion pads beside a Four Score, a second gun, a keyboard that is there for its deck, the Turbo File.
    const std::set<std::pair<u8, u64>> deaf_sockets = {{0x02, 2}, {0x09, 1}, {0x20, 2}, {0x21, 2}};
    const host::Gamepad pressed = {.a = true};
    for (const auto& [kind, sizes] : RECORD_SIZES)
        for (const Machine& machine : {Machine::famicom(), Machine::nes_001()}) {
            Desk desk(kind, machine);
            const std::vector<Bytes> idle = records(desk);
            // Something of each sort is pressed, aimed or moved at once, so a listening device has
            // to change its record.
            desk.give({{pressed, pressed, pressed, pressed}, {"K_1"}, 200, 100, 5, 5, true, true, false});
            const std::vector<Bytes> busy = records(desk);
            for (u64 socket = 0; socket < idle.size(); ++socket) {
                const bool deaf = deaf_sockets.contains({kind, socket});
                // This checks both ways: a deaf socket must keep its record, and any other must
                // change it.
                EXPECT_EQ(idle[socket] == busy[socket], deaf) << +kind << " in socket " << socket;
            }
        }
}

TEST(EveryDevice, ResumesFromItsRecord) {
    for (const auto& [kind, sizes] : RECORD_SIZES)
        for (const Machine& machine : {Machine::famicom(), Machine::pal_nes()}) {
            Desk original(kind, machine);
            for (u64 round = 0; round < (exhaustive() ? 2000 : 10); ++round) {
                Desk resumed(kind, machine);
                // The clock belongs to the PPU and is in no device's record, so timed behaviour
                // would differ without this copy.
                resumed.ppu.time = original.ppu.time;
                for (u64 socket = 0; const Bytes& record : records(original))
                    ASSERT_TRUE(resumed.devices()[socket++]->load_state(record)) << +kind;
                // The original plays on from round to round, so later rounds resume from states
                // reached by longer play.
                ASSERT_EQ(play(resumed, round, 100), play(original, round, 100)) << +kind;
                ASSERT_EQ(records(resumed), records(original)) << +kind;
            }
        }
}

TEST(EveryDevice, DamagedRecordIsRefusedOrRunsOn) {
    for (const auto& [kind, sizes] : RECORD_SIZES) {
        Desk desk(kind, Machine::famicom(), video::Palette{});
        // Taken before play, so the damage helper has a fresh record as well as the used one that
        // it saves itself.
        const std::vector<Bytes> power_on = records(desk);
        play(desk, first_seed() + kind, 200);
        for (u64 socket = 0; state::Snapshot * device : desk.devices()) {
            const SavedPart part = {[&] { return device->save_state(); },
                                    [&](ByteSpan record) { return device->load_state(record); },
                                    [&](u64 seed) { play(desk, seed, 20); }};
            EXPECT_EQ(failure(try_damage(part, power_on[socket++], 1000, first_seed())), "") << +kind;
        }
    }
}

TEST(EveryDevice, RefusesTheRecordOfAnotherWiringOrRegion) {
    const auto accepts = [](const Desk& desk, const Desk& other, u64 socket) {
        return desk.devices()[socket]->load_state(other.devices()[socket]->save_state()).has_value();
    };
    EXPECT_FALSE(accepts(Desk(0x08), Desk(0x08, Machine::pal_nes()), 1));
    EXPECT_FALSE(accepts(Desk(0x0F), Desk(0x0F, Machine::pal_nes()), 1));
    EXPECT_FALSE(accepts(Desk(0x11), Desk(0x10, Machine::famicom()), 2));
    // Both kinds have 46 bytes in this socket, so the length alone cannot tell them apart.
    EXPECT_FALSE(accepts(Desk(0x27), Desk(0x4F), 1));
    EXPECT_TRUE(accepts(Desk(0x08), Desk(0x08, Machine::nes_001(), video::Palette{}), 1)) << "palettes may change";
}

} // namespace
} // namespace trevane::test
