/*
 * Holds what the fuzz targets share: the choice of a cartridge, the packed form of records, and
 * libFuzzer's two entry points. The entry points call the `seeds` and `try_input` of whichever
 * target is linked in. An input is consumed from the front through a span that `take` shortens, so
 * the order in which fields are taken is the input's format. Failures do not show in a return
 * value, as `demand` stops the process instead.
 */
#include "fuzz.hpp"

#include <fstream>

#include "cartridge/build.hpp"
#include "files.hpp"
#include "support/disks.hpp"
#include "text.hpp"

namespace trevane::fuzz {
namespace {

/// Packed, these two bytes and a 16-bit count stand for as many bytes that each repeat the last but one.
constexpr std::string_view RUN = "\xA7\x5C";

} // namespace

// Found by trying to build a board for each number, once per process. Inputs hold positions in
// this list and not mapper numbers, so a new board shifts the meaning of saved inputs for those
// after it.
const std::vector<u16>& mappers() {
    static const std::vector<u16> SERVED = [] {
        std::vector<u16> served;
        cartridge::RomImage image = test::make_image({.prg = 32 * KiB, .chr = 8 * KiB});
        for (u16& mapper = image.info.mapper; mapper < 4096; ++mapper)
            if (cartridge::build(image, test::Rig::CYCLE)) served.push_back(mapper);
        return served;
    }();
    return SERVED;
}

u8 take(ByteSpan& input) { return input.empty() ? 0 : std::exchange(input, input.subspan(1))[0]; }

u64 hash(ByteSpan input) { return std::hash<std::string_view>()(as_text(input)); }

void play_a_little(test::PlayedConsole& console, u64 seed) {
    console.play_steps(seed, 200);
    if (seed % 16 == 0)
        for (u64 frame = 1; frame <= 2; ++frame) console.play_frame(seed + frame);
}

// A run is a stretch in which each byte equals the one two before it, so alternating pairs count
// as well as equal bytes. Of a run of 1000 bytes, 48 are kept, the marker and the count 904 take
// four more, and the next turn of the loop keeps the last 48: 100 bytes in all.
Bytes pack(ByteSpan record) {
    constexpr u64 MARGIN = 48; // Registers that hold zero may lie at either end of a run.
    Bytes input;
    for (u64 at = 0; at < record.size();) {
        u64 run = 0;
        // The limit on `run` lets the count fit into 16 bits.
        while (at >= 2 && at + run < record.size() && run < 0xFFFF && record[at + run] == record[at + run - 2])
            ++run;
        const u64 kept = run > 3 * MARGIN ? MARGIN : std::max<u64>(run, 1);
        input.insert(input.end(), &record[at], &record[at] + kept);
        at += kept;
        if (run <= 3 * MARGIN) continue;
        const u64 count = run - 2 * MARGIN;
        input.insert(input.end(), {u8(RUN[0]), u8(RUN[1]), u8(count), u8(count >> 8)});
        at += count;
    }
    return input;
}

// The marker counts as plain bytes until there are two bytes to repeat. The size is checked before
// each step, so the last run may carry the record past a MiB by less than 64 KiB.
Bytes unpack(ByteSpan input) {
    Bytes record;
    while (!input.empty() && record.size() < MiB) {
        if (record.size() < 2 || !as_text(input).starts_with(RUN)) {
            record.push_back(take(input));
            continue;
        }
        input = input.subspan(RUN.size());
        const u8 low = take(input), high = take(input);
        const u64 start = record.size() - 2;
        record.resize(record.size() + (high << 8 | low));
        // What is already filled is copied behind itself, doubling each time, so source and target
        // never overlap. With a count of 5, it copies 2 bytes and then 3.
        for (u64 have = 2; start + have < record.size(); have *= 2)
            std::memcpy(&record[start + have], &record[start], std::min(have, record.size() - start - have));
    }
    return record;
}

// Reduces arbitrary bytes to valid choices, so that no input is wasted. The remainder is taken by
// one more than there are mappers, which leaves a value for the Disk System. Braces evaluate from
// left to right, so the submapper's byte comes before the layout's, as `followed_by` writes them.
CartChoice CartChoice::take_from(ByteSpan& input) {
    const u8 low = take(input), high = take(input);
    return {u16((high << 8 | low) % (mappers().size() + 1)), u8(take(input) % 16), u8(take(input) % LAYOUTS)};
}

Bytes CartChoice::followed_by(ByteSpan rest) const {
    Bytes input = {u8(number), u8(number >> 8), submapper, layout};
    input.insert(input.end(), rest.begin(), rest.end());
    return input;
}

cartridge::RomImage CartChoice::image() const {
    static const std::array<cartridge::RomImage, LAYOUTS> CARTRIDGES = {
        test::storm_image({.prg = 128 * KiB, .chr = 64 * KiB, .prg_ram = 0, .prg_nvram = 8 * KiB}, 0),
        test::storm_image({.prg = 512 * KiB, .chr = 0, .prg_ram = 0, .chr_ram = 32 * KiB, .battery = true}, 1),
        test::storm_image({.prg = 12 * KiB, .chr = 3000, .prg_ram = 128, .mirroring = '4'}, 2),
        test::storm_image({.prg = 32 * KiB, .chr = 0, .prg_ram = 0, .misc = test::Random(3).bytes(KiB)}, 3),
    };
    cartridge::RomImage image = CARTRIDGES[layout];
    if (number == mappers().size()) return test::disk_image(2, image.prg.slice(0, 8 * KiB));
    image.info.mapper = mappers()[number];
    image.info.submapper = submapper;
    // A submapper without a board falls back to 0, with which `mappers` found that this number has
    // one.
    if (!cartridge::build(image, test::Rig::CYCLE)) image.info.submapper = 0;
    return image;
}

} // namespace trevane::fuzz

/// Puts the seeds into the folder that `TREVANE_FUZZ_SEEDS` names, before libFuzzer reads its corpus.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace trevane;
    if (const std::optional<Path> folder = environment("TREVANE_FUZZ_SEEDS"))
        for (int number = 0; const Bytes& seed : fuzz::seeds())
            std::ofstream(*folder / ("seed-" + std::to_string(number++)), std::ios::binary) << as_text(seed);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const trevane::u8* data, std::size_t size) {
    trevane::fuzz::try_input({data, size});
    return 0;
}
