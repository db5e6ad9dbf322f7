/*
 * Puts the boards of a table of mappers through pseudo-random traffic and checks that nothing
 * breaks or drifts. Each row is a parameter of the EveryBoard tests, which build a few cartridges
 * per submapper, storm them with accesses and carry their states and battery memory over into
 * fresh rigs. The console tests walk the same table themselves, with the cartridge in a whole
 * machine. A quick run takes a sample, and exhaustive() widens it.
 */
#include <gtest/gtest.h>
#include <set>

#include "cartridge/build.hpp"
#include "state/container.hpp"
#include "support/damage.hpp"
#include "support/disks.hpp"

namespace trevane::test {
namespace {

// One row per mapper: the number becomes the name of the test case, and gtest wants those names to
// be unique.
struct Row {
    u16 mapper;
    std::vector<u8> submappers = {0}; ///< Those that make a difference to the board.
};

// clang-format off
const std::vector<Row> ROWS = {
    // discrete
    {0},
    {2, {0, 2}}, {3, {0, 2}}, {7, {0, 2}}, {13}, {30, {0, 1, 2, 3, 4, 5}}, {34, {0, 1, 2}}, {66}, {87}, {94}, {170},
    {180, {0, 2}}, {185, {0, 4, 7}}, {470, {0, 2}}, {517},
    // mmc1
    {1, {0, 5}}, {105}, {155},
    // mmc2
    {9}, {10},
    // mmc5
    {5},
    // homebrew
    {28}, {29}, {31}, {111}, {218}, {284}, {413},
    // mmc3
    {4, {0, 1, 2, 3, 4}}, {37}, {47}, {115}, {118}, {119}, {224}, {268, {0, 1, 8}}, {555},
    // jycompany
    {35}, {90}, {91, {0, 1}}, {209}, {211},
    // namco
    {19, {0, 2, 3}}, {76}, {88}, {95}, {154}, {206, {0, 1}}, {210, {0, 1, 2}},
    // jaleco
    {18}, {72}, {78, {0, 1, 3}}, {86}, {92}, {140},
    // tengen
    {64}, {158},
    // bandai
    {16, {0, 4, 5}}, {70}, {96}, {152}, {153}, {157}, {159}, {188},
    // sunsoft
    {67}, {68, {0, 1}}, {69}, {89}, {93}, {184},
    // taito
    {33}, {48, {0, 4}}, {80}, {82}, {207}, {552},
    // irem
    {32, {0, 1}}, {65}, {77}, {97},
    // konami
    {21, {0, 1, 2}}, {22}, {23, {0, 1, 2, 3}}, {25, {0, 1, 2, 3}},
    {24}, {26}, {73}, {75}, {85, {0, 1, 2}}, {183}, {222, {0, 2}}, {266}, {272}, {298}, {308}, {529}, {530}, {544},
    // chinese
    {14}, {27}, {107}, {108, {0, 1, 2, 3, 4}}, {112}, {116, {0, 1, 2}}, {117}, {156}, {177, {0, 1}}, {178, {0, 3}},
    {190}, {193}, {240}, {241}, {244}, {246}, {328}, {330}, {417, {0, 1}}, {515}, {518}, {551},
    // cony
    {83, {0, 1, 2, 3}}, {264},
    // kaiser
    {40, {0, 1}}, {42, {0, 2}}, {43}, {50}, {56}, {103}, {106}, {120}, {125}, {142}, {302}, {303}, {304}, {305}, {306},
    {307}, {309}, {312}, {326}, {346}, {521}, {522}, {525}, {526},
    // nanjing
    {162}, {163}, {164}, {558},
    // sachen
    {133}, {137}, {138}, {139}, {141}, {143}, {145}, {148}, {149}, {150}, {243}, {533}, {553},
    // txc
    {36}, {132}, {136}, {147}, {172}, {173},
    // waixing
    {74}, {176, {0, 1, 2, 3, 4, 5}}, {191, {0, 1}}, {192}, {194}, {195}, {198}, {199}, {249}, {252}, {253}, {523},
    // mmc3_clones
    {12}, {45}, {52}, {114, {0, 1, 2}}, {121}, {123}, {126}, {134}, {165}, {182}, {187}, {189}, {196, {0, 1, 2, 3, 4}},
    {197, {0, 1, 2, 3, 4}}, {205}, {208, {0, 1}}, {215, {0, 1}}, {219}, {238}, {245}, {250}, {254}, {258}, {260},
    {262}, {263}, {292}, {313, {0, 1, 2, 3, 4}}, {334}, {399}, {406, {0, 1}}, {412}, {422}, {451}, {512}, {513},
    {516}, {534}, {594},
    // pic16c54
    {355},
    // conversions
    {347}, {368}, {415}, {418}, {535}, {538}, {539}, {548}, {549}, {554}, {557},
    // unlicensed
    {11, {0, 2}}, {38}, {41}, {46}, {71, {0, 1}}, {79}, {104}, {113}, {144}, {167}, {168}, {216}, {228},
    {232, {0, 1}}, {487},
    // vrc5
    {547},
    // multiasic
    {351}, {394, {0, 1}}, {446, {0, 1, 2, 3}},
    // multicart
    {15}, {57}, {58}, {59}, {60}, {61, {0, 1}}, {62}, {63, {0, 1}}, {81}, {122}, {212}, {213}, {221}, {225}, {226},
    {227, {0, 1, 2}}, {229}, {234}, {235}, {242}, {255}, {285, {0, 1}}, {286}, {289}, {290}, {299}, {301}, {314},
    {319}, {332}, {359, {0, 4}}, {374}, {380, {0, 1, 2}}, {389}, {396, {0, 1, 2, 3}}, {400}, {409}, {471}, {493},
    {519}, {540}, {541},
};
// clang-format on

/// For each submapper: ROM with a battery, CHR RAM with no PRG RAM, and a large four-screen cartridge.
std::vector<Cart> carts(const Row& row) {
    std::vector<Cart> all;
    // Three cartridges come out per submapper, in order, so cartridge i belongs to entry i / 3 of
    // the list. Mapper 4 with its five submappers gives 15.
    for (const u8 submapper : row.submappers)
        for (Cart cart : {
                 Cart{.prg_ram = 0, .prg_nvram = 8 * KiB, .mirroring = 'V'},
                 Cart{.prg = 128 * KiB, .chr = 0, .prg_ram = 0, .chr_ram = 32 * KiB, .battery = true},
                 Cart{.prg = 1 * MiB, .chr = 512 * KiB, .prg_ram = 32 * KiB, .mirroring = '4'},
             }) {
            cart.mapper = row.mapper;
            cart.submapper = submapper;
            cart.misc = Random(cart.mapper).bytes(KiB);
            all.push_back(cart);
        }
    return all;
}

std::string describe(const Cart& cart) {
    // The mapper is left out because the test's name or the caller's message gives it. The first
    // of the carts shows 0 + 8192 as its RAM.
    return "submapper " + std::to_string(cart.submapper) + ", PRG " + std::to_string(cart.prg) + ", CHR " +
           std::to_string(cart.chr) + ", RAM " + std::to_string(cart.prg_ram + cart.prg_nvram);
}

using EveryBoard = testing::TestWithParam<Row>;

// The original runs on while, in each round, a fresh rig is loaded from its state and given the
// same storm. Comparing the states afterwards also catches differences that no access has brought
// to light.
TEST_P(EveryBoard, ReplaysFromAStateAndKeepsItsBatteryMemory) {
    for (const Cart& cart : carts(GetParam())) {
        SCOPED_TRACE(describe(cart));
        const cartridge::RomImage image = noisy_image(cart);
        Rig original(image);
        const std::optional<Bytes> battery_at_power_on = original->battery_ram();
        // A state may grow after power-on, but only by twice the ROM sizes and what the board
        // itself asks for. For the 128 KiB cartridge without CHR that is 256 KiB plus the
        // headroom.
        const u64 record_bound =
            original.save_state().size() + 2 * (cart.prg + cart.chr) + original->record_headroom();
        // Moves the board away from power-on first, as a fresh rig would agree with a power-on
        // state even if loading did nothing.
        storm(original, 1, 500);

        for (u64 round = 0; round < (exhaustive() ? 300 : 4); ++round) {
            const u64 seed = first_seed() + 2 + round;
            Rig fresh(image);
            fresh.time = original.time;
            ASSERT_EQ(failure(fresh.load_state(original.save_state())), "");
            ASSERT_EQ(storm(fresh, seed, 500), storm(original, seed, 500));
            ASSERT_TRUE(fresh.save_state() == original.save_state());
            ASSERT_LE(original.save_state().size(), record_bound);
        }

        // The front end sizes the save RAM once, at power-on.
        const std::optional<Bytes> battery = original->battery_ram();
        ASSERT_EQ(battery.has_value(), battery_at_power_on.has_value());
        if (!battery) continue;
        ASSERT_EQ(battery->size(), battery_at_power_on->size());
        // The storm may have left the memory mostly blank. A board that dropped part of a save
        // could then pass with its own memory, but not with random bytes.
        for (const Bytes& save : {*battery, Random(cart.mapper).bytes(battery->size())}) {
            Rig next_day(image);
            ASSERT_TRUE(next_day->restore_battery(save));
            ASSERT_TRUE(next_day->battery_ram() == save);
        }
    }
}

// There are no expected results for the accesses here. The board has to get through the storm with
// sizes that are zero, tiny or no power of two, and its state and battery memory must still load.
TEST_P(EveryBoard, SurvivesEmptyTinyAndOddMemories) {
    std::vector<Cart> odd = {
        Cart{.prg = 0, .chr = 0, .prg_ram = 0},
        Cart{.prg = 1, .chr = 1, .prg_ram = 0, .prg_nvram = 128},
        Cart{.prg = 3000, .chr = 0, .prg_ram = 2048, .prg_nvram = 512, .chr_ram = 128, .mirroring = '4'},
        Cart{.prg = 8 * KiB, .chr = 0, .prg_ram = 1, .chr_ram = 8 * KiB, .chr_nvram = 128, .battery = true},
        Cart{.prg = 40 * KiB + 7, .chr = 5 * KiB + 3, .prg_nvram = 128, .misc = {1, 2, 3}},
    };
    Random random(first_seed() + GetParam().mapper);
    // One time in three the memory is missing. Otherwise the limit is itself a random power of
    // two, which favours small sizes: with 21 bits it is at most 2^20, so the ROMs stay below 1
    // MiB.
    const auto size = [&](u64 bits) { return random.below(3) ? random.below(u64{1} << random.below(bits)) : 0; };
    // A quick run adds one random cartridge to the five above, an exhaustive one 295. They are
    // drawn once and shared by the row's submappers.
    while (odd.size() < (exhaustive() ? 300 : 6))
        odd.push_back({.prg = size(21),
                       .chr = size(21),
                       .prg_ram = size(17),
                       .prg_nvram = size(17),
                       .chr_ram = size(17),
                       .chr_nvram = size(17),
                       .mirroring = "HV41"[random.below(4)],
                       .battery = bit(random.byte(), 0),
                       .misc = random.bytes(size(12))});

    for (const u8 submapper : GetParam().submappers)
        for (Cart cart : odd) {
            cart.mapper = GetParam().mapper;
            cart.submapper = submapper;
            SCOPED_TRACE(describe(cart));
            const cartridge::RomImage image = noisy_image(cart);
            Rig rig(image), fresh(image);
            const std::optional<Bytes> blank = rig->battery_ram();
            storm(rig, random.byte(), 1000);
            ASSERT_EQ(failure(fresh.load_state(rig.save_state())), "");
            if (const std::optional<Bytes> battery = rig->battery_ram()) {
                ASSERT_TRUE(blank && blank->size() == battery->size());
                Rig next_day(image);
                ASSERT_TRUE(next_day->restore_battery(*battery) && next_day->battery_ram() == battery);
            }
        }
}

TEST_P(EveryBoard, RefusesADamagedRecordOrRunsOn) {
    for (const u8 submapper : GetParam().submappers) {
        const u16 mapper = GetParam().mapper;
        const u64 seed = first_seed() + mapper + submapper;
        Rig rig(noisy_image(
            {.mapper = mapper, .submapper = submapper, .prg = 64 * KiB, .chr = 16 * KiB, .prg_ram = 128}));
        // Taken before the storm, so that the damaged records are not simply copies of what the
        // board already holds.
        const Bytes power_on = rig.save_state();
        storm(rig, seed, 200);
        ASSERT_EQ(failure(try_damage(stormed(rig, 60), power_on, 300, seed)), "") << "submapper " << +submapper;
    }
}

INSTANTIATE_TEST_SUITE_P(Mapper, EveryBoard, testing::ValuesIn(ROWS),
                         [](const auto& row) { return std::to_string(row.param.mapper); });

TEST(EveryBoardInAConsole, LoadsEveryStateOfAStorm) {
    for (const Row& row : ROWS) {
        const std::vector<Cart> all = carts(row);
        // An exhaustive run makes as many passes as there are cartridges. The seeds are
        // consecutive, so seed % size meets each of them exactly once.
        for (u64 count = 0; count < (exhaustive() ? all.size() : 1); ++count) {
            const u64 seed = first_seed() + row.mapper + count;
            const Cart& cart = all[seed % all.size()];
            // Needs at least four models. With a first seed of 0, mapper 4 gets cartridge 4, the
            // second of submapper 1, in model 0.
            const Machine machine = every_model()[seed % 4];
            EXPECT_EQ(failure(try_own_states(storm_image(cart, seed), machine, exhaustive() ? 20 : 3, seed)), "")
                << "mapper " << row.mapper << ", " << describe(cart) << " in the " << machine.name;
        }
    }
}

/// Two consoles get the same accesses. One takes every read in full, and its audio unit is never left quiet.
void expect_short_reads_to_equal_full_ones(const cartridge::RomImage& image, const Machine& machine, u64 seed) {
    const auto console = [&] { return PlayedConsole(image, machine).system; };
    const std::array systems = {console(), console()};
    Board &quick = systems[0]->board(), &full = systems[1]->board();
    lantrel::Frame quick_lines, full_lines;
    // The PPU ignores writes to $2000 and $2001 for a while after a reset. Clearing this on both
    // sides lets the two writes below count at once.
    quick.ppu.resetting = full.ppu.resetting = false;
    const auto unquiet = [&] { full.apu.write(0x4014, 0); }; // None of its registers.
    const auto write = [&](u16 address, u8 value) {
        quick.write_byte(address, value, quick_lines);
        unquiet();
        full.write_byte(address, value, full_lines);
    };
    write(0x2001, 0x18);
    write(0x2000, 0x80); // From a few lines before vblank, so that the run sees an NMI come and go.
    // Both boards take full reads up to here, so they enter the comparison in step. On an NTSC
    // console a line lasts about 113.7 CPU cycles, so the 8 lines pass within some 910 of the 4000
    // cycles.
    while (quick.ppu.line != machine.timing.vblank_line - 8) {
        unquiet();
        quick.read_in_full(0, quick_lines);
        full.read_in_full(0, full_lines);
    }

    Random random(seed);
    for (int cycle = 0; cycle < 4000; ++cycle) {
        // Three reads in four go anywhere in the 64 KiB, the others where cpu_address points, as
        // the writes do.
        const u16 address = random.below(4) ? random.below(0x10000) : cpu_address(random);
        if (random.below(8) == 0) write(cpu_address(random), random.byte());
        unquiet();
        ASSERT_EQ(quick.read_byte(address, quick_lines), full.read_in_full(address, full_lines))
            << "cycle " << cycle;
        // Compared in each cycle, because an interrupt that comes a cycle late would no longer
        // show at the end.
        ASSERT_EQ(quick_lines.lines, full_lines.lines) << "cycle " << cycle;
    }
    ASSERT_TRUE(quick.take_samples() == full.take_samples());
    ASSERT_TRUE(state::save_body(*systems[0]) == state::save_body(*systems[1]));
}

TEST(EveryBoardInAConsole, ShortReadCyclesGiveExactlyWhatFullOnesGive) {
    // The disk adapter has no row in the table, so it gets its own run on each model.
    for (const Machine& machine : every_model())
        expect_short_reads_to_equal_full_ones(disk_image(1), machine, first_seed());
    for (const Row& row : ROWS) {
        SCOPED_TRACE("mapper " + std::to_string(row.mapper));
        const u64 seed = first_seed() + row.mapper;
        const u8 submapper = row.submappers[seed % row.submappers.size()];
        const Cart cart = {.mapper = row.mapper, .submapper = submapper, .prg = 64 * KiB, .chr = 16 * KiB};
        expect_short_reads_to_equal_full_ones(noisy_image(cart), every_model()[seed % 4], seed);
    }
}

TEST(BoardSelection, ServesExactlyTheMappersOfTheTable) {
    std::set<u16> listed, served;
    for (const Row& row : ROWS) listed.insert(row.mapper);

    cartridge::RomImage image = make_image({.prg = 32 * KiB, .chr = 8 * KiB});
    // An NES 2.0 header has 12 bits for the mapper and 4 for the submapper. A mapper counts as
    // served if it builds with at least one submapper, so the table's submapper lists are not
    // checked here.
    for (u16 mapper = 0; mapper < 4096; ++mapper)
        for (u8 submapper = 0; submapper < 16; ++submapper) {
            image.info.mapper = mapper;
            image.info.submapper = submapper;
            if (cartridge::build(image, Rig::CYCLE)) served.insert(mapper);
        }
    // Fails for a board added without a row in ROWS as well as for a row without a board.
    EXPECT_EQ(served, listed);
    // The loops have left mapper 4095, the last one tried, in the image.
    EXPECT_EQ(cartridge::build(image, Rig::CYCLE).error(), "mapper 4095 is not implemented yet");
}

} // namespace
} // namespace trevane::test
