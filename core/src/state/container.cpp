/*
 * Packs a system into a save state and restores one. Saving encodes the processor, the instruction
 * count and the board's record into a body, compresses that, and puts the magic and header in
 * front uncompressed. Loading can therefore refuse another version, game or model before it
 * decompresses anything. A `LoadContext` is kept alive around the board's encoding and decoding,
 * so that both sides agree on which ROM bytes are absent.
 */
#include "state/container.hpp"

#include <libdeflate.h>

#include "state/context.hpp"
#include "text.hpp"

namespace trevane::state {
namespace {

constexpr std::string_view MAGIC = "TRVSTATE";
constexpr u32 VERSION = 1;
constexpr int COMPRESSION_LEVEL = 6;

/// Generous, because a data recorder's tape grows for as long as it records.
constexpr u64 MAX_BODY_SIZE = 512 * MiB;

struct Header {
    void record(auto& r) { r(version, rom_sha1, machine); }

    u32 version = VERSION;
    std::string rom_sha1;
    std::string machine;
};

struct Body {
    void record(auto& r) { r(cpu, instructions, board); }

    lantrel::CpuFields cpu;
    i64 instructions = 0;
    // A view, not a copy: after decoding it points into the bytes given to `load_body`, which must
    // outlive it.
    ByteSpan board;
};

/// Left unfilled, so that room which turns out not to be needed costs nothing.
struct Scratch {
    explicit Scratch(std::size_t size) : bytes(new u8[size]), size(size) {}
    ByteSpan view() const { return {bytes.get(), size}; }

    std::unique_ptr<u8[]> bytes;
    // Starts as the room allocated and becomes the length in use once a codec has filled it.
    std::size_t size;
};

// Ties a libdeflate codec to its release function, so that early returns free it too. A null codec
// becomes `bad_alloc`.
template <class T>
auto owned(T* codec, void (*release)(T*)) {
    if (!codec) throw std::bad_alloc();
    return std::unique_ptr<T, void (*)(T*)>(codec, release);
}

Scratch compress(ByteSpan body) {
    const auto codec = owned(libdeflate_alloc_compressor(COMPRESSION_LEVEL), libdeflate_free_compressor);
    Scratch stream(libdeflate_zlib_compress_bound(codec.get(), body.size()));
    stream.size = libdeflate_zlib_compress(codec.get(), body.data(), body.size(), stream.bytes.get(), stream.size);
    // libdeflate returns 0 when the output does not fit, which the bound used for the room rules
    // out.
    if (stream.size == 0) stop("compression in memory");
    return stream;
}

/// A stream does not tell its length beforehand, so the room grows until it fits.
Result<Scratch> decompress(ByteSpan stream) {
    const auto codec = owned(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    // Tries 2, 8, 32, 128 and 512 MiB. The last is the limit itself, so the comparison has to
    // include it.
    for (u64 room = 2 * MiB; room <= MAX_BODY_SIZE; room *= 4) {
        Scratch body(room);
        std::size_t consumed = 0;
        // Asking for the output length lets the body be shorter than the room. With a null pointer
        // there, libdeflate would demand that the room be filled exactly.
        const libdeflate_result result = libdeflate_zlib_decompress_ex(
            codec.get(), stream.data(), stream.size(), body.bytes.get(), room, &consumed, &body.size);
        if (result == LIBDEFLATE_SUCCESS) return body;
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE) return fail("a state whose body is damaged");
    }
    return fail("a state whose body is too large");
}

// The context registers its own address when constructed and cannot be copied, so it is built
// directly in the caller's variable. A cartridge without a banked part gets an empty image.
LoadContext load_context(const System& system) {
    const cartridge::Banked* banked = system.board().cart().banked();
    return LoadContext(banked ? banked->image : cartridge::RomImage{});
}

Bytes board_record(const System& system) {
    // Not read here, but its lifetime matters: it must span the encoding and end before another
    // context is made on this thread.
    const LoadContext context = load_context(system);
    return system.board().save_state();
}

} // namespace

Bytes save_body(const System& system) {
    // The temporary that holds the board's record lives until `encode` returns, which is long
    // enough for the view in `Body`.
    return encode(Body{system.cpu.capture_state(), system.instructions, board_record(system)});
}

Result<> load_body(System& system, ByteSpan bytes) {
    const Result<Body> body = decode<Body>(bytes);
    if (!body) return fail(body.error());

    const LoadContext context = load_context(system);
    Result<Board::Decoded> board = system.board().decode_state(body->board);
    if (!board) return fail(board.error());
    // The processor can still refuse here, so it comes before `adopt`, which cannot. The other way
    // round, a refusal would leave the new board with the old processor.
    if (Result<> restored = system.cpu.restore_state(body->cpu); !restored) return restored;
    system.board().adopt(*board);
    system.instructions = body->instructions;
    return {};
}

Bytes save_state(const System& system) {
    const Bytes header = encode(Header{VERSION, system.rom_sha1, std::string(system.board().machine.name)});
    const Scratch stream = compress(save_body(system));
    Bytes state;
    for (const ByteSpan part : {as_bytes(MAGIC), ByteSpan(header), stream.view()})
        state.insert(state.end(), part.begin(), part.end());
    return state;
}

Result<> load_state(System& system, ByteSpan state) {
    // This also guarantees that the state is long enough for the `subspan` below.
    if (!as_text(state).starts_with(MAGIC)) return fail("not a save state");

    Header header;
    // A `Reader` is used directly, rather than `read_into`, because `rest` then yields the
    // compressed stream behind the header.
    Reader reader(state.subspan(MAGIC.size()));
    reader(header);
    if (!reader.loaded()) return reader.result();

    const std::string machine(system.board().machine.name);
    if (header.version != VERSION)
        return fail("a state of version " + std::to_string(header.version) + ", not " + std::to_string(VERSION));
    if (header.rom_sha1 != system.rom_sha1) return fail("a state of another cartridge");
    if (header.machine != machine) return fail("a state of the " + header.machine + ", not the " + machine);

    const Result<Scratch> body = decompress(reader.rest());
    if (!body) return fail(body.error());
    return load_body(system, body->view());
}

u64 size_bound(const System& system) {
    constexpr u64 SLACK = 64 * KiB + 8;
    // PRG counts as at least 8 KiB: 4 KiB of PRG and no CHR give 8 KiB. A system without an image
    // gives 0.
    const u64 rom = system.image ? std::max(system.image->prg.size(), 8 * KiB) + system.image->chr.size() : 0;

    // The board's record as it is written outside a save, with its ROM in full. Writing that would take a while
    // for a large game, so the record is written as a save does, and what it left out is added.
    const LoadContext context = load_context(system);
    const u64 record = system.board().save_state().size() + context.left_out;
    return record + 2 * rom + system.board().cart().record_headroom() + SLACK;
}

} // namespace trevane::state
