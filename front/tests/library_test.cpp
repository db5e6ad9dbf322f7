/*
 * Tests the built library as a front end sees it: its exported names, its description, loading,
 * colours, sound, save RAM and states. Most tests start a small program or the demo, run some
 * frames, and read the picture, samples or save RAM. The demo adds one to a counter in its save
 * RAM at each start, which tells whether a save arrived and whether it was counted once or twice.
 * The closing suite repeats the demo on four console models.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cartridge/database.hpp"
#include "core.hpp"
#include "support/player.hpp"
#include "text.hpp"

namespace trevane::test {
namespace {

using Library = Player;

// Dots per second over dots per frame: 21477272.7 / 4 / (341 * 262) and 26601712 / 5 / (341 *
// 312).
constexpr double NTSC_FPS = 60.098477556112265, PAL_FPS = 50.00697796826829;

/// A palette whose every pixel tells the 9-bit colour that it came from.
Bytes telling_palette() {
    Bytes file;
    // Colour 0x156 becomes the pixel 0xC00156. The first byte marks a pixel as coming from this
    // palette.
    for (unsigned colour = 0; colour < 512; ++colour) file.insert(file.end(), {0xC0, u8(colour >> 8), u8(colour)});
    return file;
}

/// Shows nothing but the backdrop `colour`, with `mask` in $2001.
Bytes backdrop_program(u8 colour, u8 mask, u8 timing = 0) {
    // The address goes back to 0 because the PPU, while it draws no layer, shows the palette entry
    // that its address points at, if any.
    return program_file(
        {
            0x2C, 0x02,   0x20, 0x10, 0xFB, 0x2C, 0x02, 0x20, 0x10, 0xFB, // two vertical blanks
            0x2C, 0x02,   0x20, 0x10, 0xFB, 0xA2, 0x00,                   // and one to spare; ldx #0
            0xA9, 0x3F,   0x8D, 0x06, 0x20, 0x8E, 0x06, 0x20,             // address $3F00
            0xA9, colour, 0x8D, 0x07, 0x20,                               // the backdrop
            0x8E, 0x06,   0x20, 0x8E, 0x06, 0x20,                         // address 0
            0xA9, mask,   0x8D, 0x01, 0x20, 0x18, 0x90, 0xFE,             // the mask; stay
        },
        {.prg = 32 * KiB, .chr = 0, .timing = timing});
}

TEST_F(Library, ExportsTheEntryPointsAndNothingElse) {
    // The path reaches the shell as a quoted variable, so spaces in it do no harm.
    setenv("LIBRARY", headless::built_library().c_str(), true);
    FILE* listing = popen("nm --dynamic --defined-only --just-symbols \"$LIBRARY\"", "r");
    std::vector<std::string> names;
    // 1023 characters leave room for the final zero.
    for (char name[1024]; std::fscanf(listing, "%1023s", name) == 1;) names.emplace_back(name);
    ASSERT_EQ(pclose(listing), 0);

    EXPECT_EQ(names.size(), 25u);
    for (const std::string& name : names) EXPECT_TRUE(name.starts_with("retro_")) << name;
}

TEST_F(Library, DescribesItself) {
    abi::SystemInfo info;
    front.entry<decltype(abi::retro_get_system_info)>("retro_get_system_info")(&info);
    EXPECT_STREQ(info.library_name, "trevane");
    EXPECT_STREQ(info.library_version, "0.1.0");
    EXPECT_STREQ(info.valid_extensions, "nes|fds|qd");
    EXPECT_FALSE(info.need_fullpath);
    // In an option string of this kind the first value is the default, so the order of the values
    // counts.
    EXPECT_EQ(front.declared_options["trevane_auto_disk"],
              "FDS: change disk sides automatically; enabled|disabled");
    EXPECT_EQ(
        front.declared_options["trevane_device"],
        "Peripheral (applies when a game loads); auto|pads|four-score|famicom-four-players|zapper|two-zappers|"
        "power-pad|family-trainer|vaus|hyper-shot|keyboard|subor-keyboard|snes-mouse|snes-pads|turbo-file|rob");
}

TEST_F(Library, AnswersEmptyWithoutAGame) {
    // A PAL game, so that the NTSC answers below cannot be left over from it.
    start(demo::image(PAL));
    const Bytes state = front.save_state();
    front.unload();

    front.reset();
    front.run();
    EXPECT_TRUE(front.picture.pixels.empty());
    EXPECT_EQ(front.save_ram().data(), nullptr);
    EXPECT_TRUE(front.save_state().empty());
    EXPECT_FALSE(front.load_state(state));
    EXPECT_EQ(front.av_info().timing.fps, NTSC_FPS);
    EXPECT_EQ(front.region(), abi::REGION_NTSC);
}

TEST_F(Library, AFailedLoadLeavesTheGameRunning) {
    start(demo::image());
    front.run(10);
    const Bytes before = front.save_state();

    EXPECT_FALSE(front.entry<decltype(abi::retro_load_game)>("retro_load_game")(nullptr));
    EXPECT_FALSE(front.load({}));
    EXPECT_FALSE(front.load(Bytes(100, 'x')));
    EXPECT_FALSE(front.load(program_file({}, {.mapper = 4000, .prg = 32 * KiB})));
    // This last image is a good one; the load fails only because the front end refuses the pixel
    // format.
    front.refused = {abi::SET_PIXEL_FORMAT};
    EXPECT_FALSE(front.load(demo::image()));
    EXPECT_TRUE(front.save_state() == before);
}

TEST_F(Library, PlaysWithoutAnyCallback) {
    front.entry<decltype(abi::retro_set_environment)>("retro_set_environment")(nullptr);
    front.entry<decltype(abi::retro_set_video_refresh)>("retro_set_video_refresh")(nullptr);
    front.entry<decltype(abi::retro_set_audio_sample_batch)>("retro_set_audio_sample_batch")(nullptr);
    front.entry<decltype(abi::retro_set_input_poll)>("retro_set_input_poll")(nullptr);
    front.entry<decltype(abi::retro_set_input_state)>("retro_set_input_state")(nullptr);
    ASSERT_TRUE(front.load(demo::image()));
    front.run(10);
    front.reset();
    front.run(10);
    // One start from switching on and one from the reset, which keeps the save RAM.
    EXPECT_EQ(front.save_ram()[demo::STARTS], 2);
}

TEST_F(Library, ResetChangesTheGameOfAMulticart) {
    for (const auto& [mapper, game_size] : {std::pair{u16{60}, 16 * KiB}, std::pair{u16{374}, 128 * KiB}}) {
        cartridge::RomImage image = make_image({.mapper = mapper, .prg = 4 * game_size, .battery = true});
        for (u8 game = 0; game < 4; ++game) {
            // At $FFF4: LDA #game, STA $6000, a jump to itself, and the reset vector.
            const Bytes code = {0xA9, game, 0x8D, 0x00, 0x60, 0x4C, 0xF9, 0xFF, 0xF4, 0xFF};
            // Twelve bytes before the end of a game's part is $FFF4. The code takes ten, so its
            // last two fall on the reset vector at $FFFC.
            image.prg.copy_from(code, (game + 1) * game_size - 12);
        }
        start(image_file(image));
        // Each reset moves on to the next game, and the fourth comes round to game 0 again.
        for (const u8 game : {0, 1, 2, 3, 0}) {
            front.run();
            EXPECT_EQ(front.save_ram()[0], game) << mapper;
            front.reset();
        }
        front.unload();
    }
}

TEST_F(Library, BelievesTheDatabaseInTheSystemDirectory) {
    const Bytes game = program_file(IDLE);
    // The hash is taken without the 16 bytes of the file's header.
    const std::string sha1 = cartridge::database::sha1_hex({ByteSpan(game).subspan(16)});
    home.write("system/trevane/nes20db.xml", as_bytes("<game><rom sha1=\"" + sha1 + R"("/><prgnvram size="2048"/>
        <pcb mapper="0" battery="1"/><console type="0" region="1"/></game>)"));
    start(game);
    EXPECT_EQ(front.region(), abi::REGION_PAL);
    EXPECT_EQ(front.save_ram().size(), 2 * KiB);
}

TEST_F(Library, IsGreyWithoutAUsablePalette) {
    // 64 colours of 3 bytes need 192, so this file is one byte short.
    headless::write_bytes(system / "trevane/2C02G_U_wiki.pal", Bytes(191));
    for (const auto& [colour, pixel] :
         {std::pair{0x00, 0x666666u}, {0x16, 0xADADADu}, {0x20, 0xFFFFFFu}, {0x3C, 0xFFFFFFu}, {0x2D, 0u}}) {
        start(backdrop_program(colour, 0xE0));
        front.run(6);
        EXPECT_EQ(front.picture.at(100, 100), pixel) << colour;
    }
}

TEST_F(Library, TakesEachRegionsColoursFromItsPalette) {
    headless::write_bytes(system / "trevane/2C02G_U_wiki.pal", telling_palette());
    // 0xA0 sets the red and blue emphasis bits, which stand above the six bits of the colour: 5 <<
    // 6 | 0x16 = 0x156.
    start(backdrop_program(0x16, 0xA0));
    front.run(6);
    EXPECT_EQ(front.picture.at(100, 100), 0xC00156u);

    std::filesystem::rename(system / "trevane/2C02G_U_wiki.pal", system / "trevane/2C07_wiki.pal");
    start(backdrop_program(0x16, 0xA0, PAL));
    front.run(6);
    // On PAL the red bit acts as green, so the same mask gives 6 << 6 | 0x16 = 0x196.
    EXPECT_EQ(front.picture.at(100, 100), 0xC00196u) << "red and green emphasis trade places";
}

TEST_F(Library, SendsAllSoundToAFrontEndThatTakesLittleAtATime) {
    start(demo::image());
    front.run(10);
    const std::vector<i16> whole = front.samples;
    // With a limit of 100, the pieces must add up to the same sound. With 0 the front end takes
    // nothing, and the frame must still come to an end.
    for (const std::size_t limit : {100, 0}) {
        start(demo::image());
        front.batch_limit = limit;
        front.run(10);
        EXPECT_TRUE(front.samples == (limit ? whole : std::vector<i16>()));
    }
}

TEST(Sound, RoundsHalvesToEvenAndClamps) {
    // The scale is 32767, yet the lower limit is -32768. 2.5 rounds down and 3.5 rounds up, each
    // to the even neighbour, and NaN becomes silence.
    for (const auto& [sample, level] :
         {std::pair{2.5 / 32767, 2}, {3.5 / 32767, 4}, {1.0, 32767}, {1e300, 32767}, {-1.5, -32768}, {NAN, 0}})
        EXPECT_EQ(trevane_libretro::to_pcm(sample), level) << sample;
}

TEST_F(Library, SaveRamIsTheBatteryAndStaysInPlace) {
    start(demo::image(), {41});
    // A front end may hold on to this pointer, so neither running nor loading a state may move the
    // memory.
    const std::span<u8> ram = front.save_ram();
    front.run(10);
    ASSERT_TRUE(front.load_state(front.save_state()));
    EXPECT_EQ(front.save_ram().data(), ram.data());
    EXPECT_EQ(ram.size(), 8 * KiB);
    EXPECT_EQ(ram[demo::STARTS], 42);
    // Id 2 asks for the system RAM, which is not offered.
    EXPECT_EQ(front.entry<decltype(abi::retro_get_memory_size)>("retro_get_memory_size")(2), 0u);

    start(program_file({}));
    EXPECT_EQ(front.save_ram().data(), nullptr);
}

TEST_F(Library, AStateFromBeforeTheFirstFrameHoldsThePlayersSave) {
    start(demo::image(), {41});
    const Bytes early = front.save_state();
    front.run(10);
    ASSERT_TRUE(front.load_state(early));
    // The save is still as the player left it; the start that makes it 42 comes with the frames
    // after.
    EXPECT_EQ(front.save_ram()[demo::STARTS], 41);
    front.run(10);
    EXPECT_EQ(front.save_ram()[demo::STARTS], 42);
}

TEST_F(Library, ASaveThatArrivesAfterAnEarlyStateStillCounts) {
    start(demo::image());
    // The state is thrown away. Taking it must not settle the save RAM, which the front end fills
    // only afterwards.
    front.save_state();
    front.save_ram()[demo::STARTS] = 41;
    front.run(10);
    EXPECT_EQ(front.save_ram()[demo::STARTS], 42);
}

TEST_F(Library, AStateLoadedBeforeTheFirstFrameKeepsItsOwnSave) {
    start(demo::image(), {41});
    front.run(10);
    const Bytes state = front.save_state();
    start(demo::image(), {7});
    ASSERT_TRUE(front.load_state(state));
    front.run();
    // Neither 8, from the save given at the start, nor 43, from a second start of the loaded game.
    EXPECT_EQ(front.save_ram()[demo::STARTS], 42);
}

TEST_F(Library, FramesAStateWithItsLength) {
    start(demo::image());
    front.run(10);
    const auto serialize = front.entry<decltype(abi::retro_serialize)>("retro_serialize");
    // Filled with 0xAA, so that the zeros behind the state are known to have been written by the
    // core.
    Bytes buffer(front.save_state().size(), 0xAA);
    ASSERT_TRUE(serialize(buffer.data(), buffer.size()));
    const std::size_t used = 4 + (buffer[0] | buffer[1] << 8 | buffer[2] << 16 | buffer[3] << 24);
    EXPECT_EQ(std::string(&buffer[4], &buffer[12]), "TRVSTATE");
    EXPECT_TRUE(std::all_of(buffer.begin() + used, buffer.end(), std::logical_not()));

    Bytes exact(used, 0xAA);
    // One byte too few is refused, and the buffer stays untouched.
    EXPECT_FALSE(serialize(exact.data(), used - 1));
    EXPECT_TRUE(exact == Bytes(used, 0xAA));
    EXPECT_TRUE(serialize(exact.data(), used));
    EXPECT_TRUE(front.load_state(exact));
}

TEST_F(Library, ARefusedStateChangesNothing) {
    start(demo::image(PAL));
    const Bytes other_game = front.save_state();
    start(demo::image());
    front.run(10);
    const Bytes good = front.save_state();
    // `endless` claims a length far beyond its buffer, and `damaged` has a single bit flipped.
    Bytes endless = good, damaged = good;
    std::fill_n(endless.begin(), 4, 0xFF);
    damaged[500] ^= 0x10;

    // The game moves on from the point where the bad states were made, so even a partly loaded one
    // would show.
    front.run(5);
    const Bytes state = front.save_state(), save = save_ram();
    for (const Bytes& bad : {Bytes(3), Bytes(good.begin(), good.begin() + 200), endless, damaged, other_game})
        EXPECT_FALSE(front.load_state(bad));
    EXPECT_TRUE(front.save_state() == state);
    EXPECT_TRUE(save_ram() == save);
}

struct Model {
    const char* name;
    u8 timing;
    u8 expansion;
    double fps;
    unsigned region;
};

class EveryModel : public Player, public testing::WithParamInterface<Model> {
protected:
    static Bytes image() { return demo::image(GetParam().timing, GetParam().expansion); }

    /// Everything that comes out of the next frames.
    auto play_on() {
        std::vector<std::pair<headless::Picture, std::vector<i16>>> frames;
        for (int i = 0; i < 12; ++i) {
            front.run();
            frames.emplace_back(front.picture, front.samples);
        }
        return std::tuple(frames, front.save_state(), save_ram());
    }
};

TEST_P(EveryModel, PlaysTheDemo) {
    for (const char* name : {"2C02G_U_wiki.pal", "2C07_wiki.pal"})
        headless::write_bytes(system / "trevane" / name, telling_palette());
    start(image());
    EXPECT_EQ(front.av_info().timing.fps, GetParam().fps);
    EXPECT_EQ(front.region(), GetParam().region);

    front.run(10);
    const headless::Picture before = front.picture;
    front.run(20);
    // The samples are those of the last call to run, two for each moment: about 20 * 44100 / 60.1
    // = 14676 pairs on NTSC.
    EXPECT_NEAR(front.samples.size() / 2, 20 * 44100 / GetParam().fps, 3);
    EXPECT_GT(std::ranges::max(front.samples), 2000);

    std::set<u32> colours;
    // Drops the palette's mark and leaves the 9-bit colour.
    for (const u32 pixel : front.picture.pixels) colours.insert(pixel & 0x1FF);
    for (const u32 colour : {0x21, 0x38, 0x1A, 0x17, 0x16, 0x12, 0x28, 0x24}) // sky, letters, hills, bricks, balls
        EXPECT_TRUE(colours.contains(colour)) << colour;
    // After 20 frames a pixel at x was at x + 20 before; x stops at 227 so that x + 20 stays
    // within the 256 pixels of a line.
    for (unsigned y = 24; y < 64; ++y) // The title moves one pixel a frame.
        for (unsigned x = 8; x < 228; ++x) ASSERT_EQ(front.picture.at(x, y), before.at(x + 20, y)) << x << ' ' << y;
}

TEST_P(EveryModel, ReplaysExactlyFromAState) {
    start(image());
    front.run(17);
    const Bytes state = front.save_state();
    const auto first = play_on();

    ASSERT_TRUE(front.load_state(state));
    EXPECT_TRUE(play_on() == first);

    // A new console has none of the first one's past, so anything left out of the state would show
    // here.
    start(image());
    ASSERT_TRUE(front.load_state(state));
    EXPECT_TRUE(play_on() == first) << "in a console that was just switched on";
}

const Model MODELS[] = {
    {"Famicom", 0, 0, NTSC_FPS, abi::REGION_NTSC},
    {"Nes001", 0, FOUR_SCORE, NTSC_FPS, abi::REGION_NTSC},
    {"PalNes", PAL, 0, PAL_FPS, abi::REGION_PAL},
    {"Dendy", DENDY, 0, PAL_FPS, abi::REGION_PAL},
};
// The names end up in the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(, EveryModel, testing::ValuesIn(MODELS), [](const auto& info) { return info.param.name; });

} // namespace
} // namespace trevane::test
