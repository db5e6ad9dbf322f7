/*
 * Runs a test cartridge on chosen hardware and lets the caller look into its memory. The
 * constructor rewrites the header, since that is how the core is told which model to be, and loads
 * the image. `memories` takes a save state apart, so its lists of fields must follow the order in
 * which the core writes them.
 */
#include "console.hpp"

#include <stdexcept>

#include <zlib.h>

#include "lantrel/state.hpp"
#include "state/record.hpp"

namespace trevane::conformance {
namespace {

/// Restates an iNES header as NES 2.0, with the RAM that iNES implies.
void describe(Hardware hardware, Bytes& image) {
    constexpr u8 NES2 = 0x08, RAM_8_KIB = 7, FOUR_SCORE = 2;
    image[7] |= NES2;
    // The high half of this byte is the submapper; the low half, more bits of the mapper number,
    // becomes 0.
    image[8] = hardware == Hardware::Mmc3RevisionA ? 4 << 4 : 0;
    // NES 2.0 sizes are 64 shifted left, so 7 means 8 KiB. The upper half of the byte is for
    // battery-backed RAM, in keeping with the battery flag that the constructor sets.
    image[10] = RAM_8_KIB << 4;
    image[11] = image[5] == 0 ? RAM_8_KIB : 0;
    image[12] = hardware == Hardware::Pal;
    image[15] = hardware == Hardware::Nes001 ? FOUR_SCORE : 0; // Only asking for one selects that model.
}

/// Reads the leading fields of a record, and returns what follows them.
ByteSpan read_fields(ByteSpan record, auto&&... fields) {
    state::Reader reader(record);
    reader(fields...);
    if (!reader.loaded()) throw std::runtime_error("cannot read the core's state: " + reader.result().error());
    return reader.rest();
}

Bytes inflated(ByteSpan stream) {
    // One MiB is the most a state may inflate to; a larger one makes `uncompress` fail, and this
    // throw.
    Bytes bytes(MiB);
    uLongf size = bytes.size();
    if (uncompress(bytes.data(), &size, stream.data(), stream.size()) != Z_OK)
        throw std::runtime_error("cannot inflate the core's state");
    bytes.resize(size);
    return bytes;
}

} // namespace

Console::Console(Bytes image, Hardware hardware) {
    constexpr u8 BATTERY = 0x02;
    // Must precede the writes into the header below.
    if (image.size() < INES_HEADER_SIZE) throw std::runtime_error("not an iNES image");
    image[6] |= BATTERY;
    if (hardware != Hardware::AsInHeader) describe(hardware, image);
    set_option("trevane_device", "pads");
    if (!load(image)) throw std::runtime_error("the core refuses the image");
}

Memories Console::memories() const {
    u32 length = 0, version = 0, prerender_line = 0;
    u64 magic = 0;
    i64 instructions = 0, dot_ticks = 0;
    ByteSpan rom_sha1, machine, board, ppu;
    Memories memories = {};

    // The temporary state lives until this statement ends, long enough to be inflated. `body` has
    // to stay, because `board` and `ppu` are views into it.
    const Bytes body = inflated(read_fields(save_state(), length, magic, version, rom_sha1, machine));
    read_fields(body, lantrel::CpuFields{}, instructions, board);
    read_fields(board, memories.ram, ppu);
    read_fields(ppu, prerender_line, dot_ticks, memories.nametables);
    return memories;
}

void Console::press_start() {
    input.set(headless::abi::JOYPAD, headless::abi::joypad::START);
    run(FRAMES_PER_LOOK);
    // No frame runs after the release, so the game sees it when the caller next runs the console.
    input.release_all();
}

} // namespace trevane::conformance
