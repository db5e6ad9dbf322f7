/*
 * Swaps ROM memories in records for an absent mark and back, by way of one pointer per thread that
 * a `LoadContext` sets and clears.
 */
#include "state/context.hpp"

namespace trevane::state {
namespace {

thread_local const LoadContext* CONTEXT = nullptr;

} // namespace

LoadContext::LoadContext(const cartridge::RomImage& image) : prg(image.repeated_prg()), chr(image.chr) {
    // Contexts cannot nest: the inner one's destructor would clear the pointer while the outer one
    // still lived.
    if (CONTEXT) stop("a state saved or loaded inside another");
    CONTEXT = this;
}

LoadContext::~LoadContext() { CONTEXT = nullptr; }

namespace rom_bytes {

cartridge::Memory from_image(Rom rom) {
    if (!CONTEXT) return {};
    return rom == Rom::Prg ? CONTEXT->prg : CONTEXT->chr;
}

bool same_as_image(Rom rom, const cartridge::Memory& memory) { return CONTEXT && memory == from_image(rom); }

void Field::record(Writer& w) const {
    const bool left_out = same_as_image(rom, memory);
    // The presence flag is written either way, so a 32 KiB memory saves its bytes and an 8-byte
    // count, 32,776 in all.
    if (left_out) CONTEXT->left_out += sizeof(u64) + memory.size();
    w(left_out ? std::nullopt : std::optional(memory.view()));
}

void Field::record(Reader& r) const {
    // Taken first, because `memory` is replaced before the sizes are compared.
    const u64 live_size = memory.size();
    std::optional<ByteSpan> bytes;
    r(bytes);
    memory = bytes ? cartridge::Memory(*bytes) : from_image(rom);
    r.require(any_length || memory.size() == live_size);
}

} // namespace rom_bytes
} // namespace trevane::state
