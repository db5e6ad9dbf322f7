/*
 * Builds the benchmark's games by moving the demo onto other boards. For each board a `Prologue`
 * collects register stores as 6502 code, and the reset vector is turned to that code, which ends
 * by jumping to the demo's own start. `on_board` then lays out a cartridge around the patched top
 * bank, while `disk` passes that bank off as the BIOS. `workload` picks among them by name.
 */
#include "workloads.hpp"

#include <algorithm>
#include <random>
#include <span>

#include "headless/media.hpp"

namespace trevane::benchmark {
namespace {

constexpr std::size_t HEADER = 16, PRG_UNIT = 0x4000, CHR_UNIT = 0x2000, TOP_BANK = 0x2000;

/// Stores that set a board up before the demo starts.
class Prologue {
public:
    void store(unsigned address, unsigned value) {
        constexpr unsigned LDA_IMMEDIATE = 0xA9, STA = 0x8D;
        // Each value is cut to a byte as it is stored, which splits the address into low and high
        // halves: storing 3 at $5015 becomes A9 03 8D 15 50.
        for (const unsigned byte : {LDA_IMMEDIATE, value, STA, address, address >> 8}) code.push_back(byte);
    }
    void store_all(std::initializer_list<std::pair<unsigned, unsigned>> stores) {
        for (const auto& [address, value] : stores) store(address, value);
    }

    /// The demo's top 8 KiB with the prologue at $F000, where the reset vector now leads.
    Bytes top_bank(const Bytes& demo) const {
        constexpr std::uint8_t JMP = 0x4C;
        Bytes bank(&demo[HEADER + PRG_UNIT - TOP_BANK], &demo[HEADER + PRG_UNIT]);
        // Takes the demo's own reset vector, which must happen before the lines below overwrite
        // it.
        const Bytes jump = {JMP, bank[0x1FFC], bank[0x1FFD]};
        // Offset 0x1000 is $F000, and whatever the demo has there is overwritten. The longest
        // prologue, the 366 stores of `disk`, takes 1833 bytes with its jump and ends at $F728.
        std::ranges::copy(jump, std::ranges::copy(code, &bank[0x1000]).out);
        bank[0x1FFC] = 0x00;
        bank[0x1FFD] = 0xF0;
        return bank;
    }

private:
    Bytes code;
};

/// The demo's tiles all lie in the first KiB, which every one of these boards shows at power-on.
Workload on_board(const Bytes& demo, unsigned mapper, const Prologue& prologue, unsigned prg_units = 2,
                  unsigned chr_units = 1) {
    const std::size_t chr = HEADER + prg_units * PRG_UNIT;
    Bytes game(chr + chr_units * CHR_UNIT);
    // Fills the banks that the demo does not use. The generator has its default seed, so the image
    // is the same in each run.
    std::ranges::generate(game, std::mt19937());
    std::copy_n(demo.begin(), HEADER, game.begin());
    game[4] = prg_units;
    game[5] = chr_units;
    // The mapper's low four bits go to the top of byte 6 and the high four to the top of byte 7:
    // 19, or 0x13, gives 0x30 and 0x10. Since they are ORed in, the demo's own mapper number must
    // be 0.
    game[6] |= mapper << 4;
    game[7] |= mapper & 0xF0;
    // The end of the PRG ROM, so that the patched vectors are the last bytes of its last bank.
    std::ranges::copy(prologue.top_bank(demo), &game[chr - TOP_BANK]);
    std::copy_n(&demo[HEADER + PRG_UNIT], CHR_UNIT, &game[chr]);
    return {game};
}

Workload mmc5(const Bytes& demo) {
    Prologue p;
    // $5015 turns both pulse channels on before the stores below, because a length counter loads
    // only while its channel is on.
    p.store_all({{0x5102, 2}, {0x5103, 1}, {0x5105, 0x50}, {0x5101, 0}, {0x5127, 0}, {0x5015, 3}});
    p.store_all({{0x5000, 0xB6}, {0x5002, 0xFD}, {0x5003, 0}, {0x5004, 0x76}, {0x5006, 0xA9}, {0x5007, 0}});
    return on_board(demo, 5, p);
}

Workload vrc7(const Bytes& demo) {
    Prologue p;
    p.store(0xE000, 0x81);
    for (unsigned channel = 0; channel < 6; ++channel) {
        p.store_all({{0x9010, 0x10 + channel}, {0x9030, 0x60 + 24 * channel}});
        p.store_all({{0x9010, 0x30 + channel}, {0x9030, 0x84}}); // An instrument that sustains.
        // This register also holds the key-on bit, so it comes after pitch and instrument.
        p.store_all({{0x9010, 0x20 + channel}, {0x9030, 0x19}});
    }
    return on_board(demo, 85, p);
}

Workload namco163(const Bytes& demo) {
    Prologue p;
    p.store_all({{0xC000, 0xE0}, {0xC800, 0xE0}, {0xD000, 0xE1}, {0xD800, 0xE1}, {0xE000, 0}, {0xF800, 0x80}});
    // The address counts up by itself after each store. These 64 bytes are a rising ramp of 32
    // four-bit samples, four times over, and the eight channels' 8 bytes each then fill the other
    // half of the 128.
    for (unsigned i = 0; i < 64; ++i) p.store(0x4800, i % 16 * 0x11);
    for (unsigned channel = 0; channel < 8; ++channel)
        for (const unsigned value : {0u, 0u, 0x40 + 16 * channel, 0u, 0xE0u, 0u, 0u, 0x78u}) p.store(0x4800, value);
    p.store(0xF800, 0x40);
    return on_board(demo, 19, p);
}

/// The demo runs in the place of the BIOS, with a disk at rest in the drive.
Workload disk(const Bytes& demo) {
    Prologue p;
    p.store_all({{0x4023, 3}, {0x4025, 0x2E}, {0x2006, 0}, {0x2006, 0}});
    // The tiles go into RAM here, as a disk game has no tile ROM: 256 bytes, or sixteen tiles.
    for (const unsigned byte : std::span(demo).subspan(HEADER + PRG_UNIT, 256)) p.store(0x2007, byte);
    p.store(0x4089, 0x80);
    for (unsigned i = 0; i < 64; ++i) p.store(0x4040 + i, i);
    // Closes the wave table again, and halts the modulation unit, whose table accepts stores only
    // then.
    p.store_all({{0x4089, 0}, {0x408A, 0xE8}, {0x4087, 0x80}});
    // Eight steps up, sixteen down (7 is -1 in three bits) and eight up, so the pitch swings
    // evenly and returns to where it began.
    for (unsigned i = 0; i < 32; ++i) p.store(0x4088, (i + 8) % 32 < 16 ? 1 : 7);
    p.store_all({{0x4084, 0x88}, {0x4086, 0x10}, {0x4087, 0}, {0x4080, 0x42}, {0x4082, 0x07}, {0x4083, 0x04}});

    Bytes side(65500);
    std::ranges::copy(std::string_view("\1*NINTENDO-HVC*"), side.begin());
    return {side, p.top_bank(demo)};
}

} // namespace

std::optional<Workload> workload(const std::string& name) {
    Bytes demo = headless::read_bytes(TREVANE_DEMO);
    if (name == "pal") demo[12] = 1;
    if (name == "demo" || name == "pal") return Workload{demo};
    if (name == "mmc5") return mmc5(demo);
    if (name == "vrc7") return vrc7(demo);
    if (name == "namco163") return namco163(demo);
    if (name == "disk") return disk(demo);
    if (name == "large") return on_board(demo, 4, {}, 64, 128);
    // Tells the caller to take the name for a file.
    return std::nullopt;
}

} // namespace trevane::benchmark
