#include <algorithm>

#include "support/player.hpp"
#include "support/rig.hpp"

namespace trevane::test {
namespace {

using Boards = Player;

constexpr double CPU_HZ = 21477272.7 / 12;

/// Makes the writes, slowly enough for any sound chip, and stays.
Bytes writing(const std::vector<Write>& writes) {
    Bytes code;
    for (const auto [address, value] : writes) {
        code.insert(code.end(), {0xA9, value, 0x8D, u8(address), u8(address >> 8)}); // lda #value; sta address
        code.insert(code.end(), {0xA2, 0x20, 0xCA, 0xD0, 0xFD});                     // count X down from 32
    }
    code.insert(code.end(), {0x18, 0x90, 0xFE});
    return code;
}

/// For a chip whose registers lie behind an index port and a data port.
std::vector<Write> indexed(u16 index_port, u16 data_port, std::initializer_list<std::pair<u8, u8>> registers) {
    std::vector<Write> writes;
    for (const auto& [index, value] : registers)
        writes.insert(writes.end(), {{index_port, index}, {data_port, value}});
    return writes;
}

/// In hertz, from the times at which the left channel comes up through half its peak after having been negative.
double pitch(const std::vector<i16>& stereo) {
    const int threshold = std::ranges::max(stereo) / 2;
    std::vector<u64> rises;
    bool low = false;
    for (u64 i = 0; i < stereo.size() / 2; ++i) {
        if (stereo[2 * i] < 0) low = true;
        else if (stereo[2 * i] > threshold && std::exchange(low, false)) rises.push_back(i);
    }
    return rises.size() < 2 ? 0 : 44100.0 * (rises.size() - 1) / (rises.back() - rises.front());
}

TEST_F(Boards, ExpansionSoundIsInTuneOnTheFamicomAndSilentElsewhere) {
    const struct {
        u16 mapper;
        std::vector<Write> writes;
        double hertz;
    } notes[] = {
        // VRC6: a square wave, 16 steps of $152 + 1 cycles.
        {24, {{0x9000, 0x7F}, {0x9001, 0x52}, {0x9002, 0x81}}, CPU_HZ / (16 * 0x153)},
        // VRC7: a bare, sustained carrier at F-number $122 in octave 4. A sample takes 36 cycles.
        {85, indexed(0x9010, 0x9030, {{0x01, 0x21}, {0x02, 0x3F}, {0x05, 0xF0}, {0x10, 0x22}, {0x20, 0x19}}),
         CPU_HZ / 36 * 0x122 / (1 << (19 - 4))},
        // Namco 163: one channel steps through 8 samples, $980 / 65536 of a sample every 15 cycles.
        {19,
         indexed(0xF800, 0x4800, {{0, 0xFF}, {1, 0xFF}, {0x78, 0x80}, {0x7A, 0x09}, {0x7C, 0xF8}, {0x7F, 0x0F}}),
         CPU_HZ / 15 * 0x980 / 65536 / 8},
    };
    for (const auto& note : notes) {
        SCOPED_TRACE(note.mapper);
        const auto play = [&](u8 timing, u8 expansion, unsigned frames) {
            start(program_file(writing(note.writes), {.mapper = note.mapper,
                                                      .prg = 32 * KiB,
                                                      .chr = 8 * KiB,
                                                      .timing = timing,
                                                      .expansion = expansion}));
            front.run(4); // The thump of switching on dies away.
            front.run(frames);
            return std::ranges::max(front.samples);
        };
        EXPECT_GT(play(0, 0, 5), 1000);
        EXPECT_NEAR(pitch(front.samples), note.hertz, note.hertz / 1000);

        EXPECT_EQ(play(0, FOUR_SCORE, 1), 0) << "NES-001";
        EXPECT_EQ(play(PAL, 0, 1), 0) << "PAL NES";
        EXPECT_EQ(play(DENDY, 0, 1), 0) << "Dendy";
    }
}

TEST_F(Boards, AnEepromSaveIsReadBackAfterAReload) {
    for (const auto& [mapper, submapper] : {std::pair<u16, u8>{16, 0}, {16, 5}, {157, 0}}) {
        const Bytes game = program_file(program("eeprom"), {.mapper = mapper,
                                                            .submapper = submapper,
                                                            .prg = 32 * KiB,
                                                            .chr = 8 * KiB,
                                                            .prg_ram = 0,
                                                            .prg_nvram = 256});
        Bytes save, expected(256);
        for (const u8 sum : {0x35, 0x6A}) {
            start(game, save);
            front.run();
            save = save_ram();
            front.unload();
            expected[0x42] = sum;
            EXPECT_EQ(save, expected) << mapper << '.' << +submapper;
        }
    }
}

} // namespace
} // namespace trevane::test
