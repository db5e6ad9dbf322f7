/*
 * Turns a whole board into one record and back. Saving encodes the chips, cartridge and port
 * devices to byte vectors of their own and puts them in one outer field list. Loading decodes into
 * copies, and `adopt` then moves those into the live board, so a refusal leaves the board as it
 * was. Both halves of loading walk `attached` and depend on its order.
 */
#include "board.hpp"

namespace trevane {
namespace {

/// The parts write their own records, which lie here as byte vectors: owned for saving, views for loading.
template <class Record>
struct BoardFields {
    void record(auto& r) { r(ram, ppu, apu, analogue, cart, pads, expansion, microphone, bus); }

    Board::Ram ram;
    Record ppu, apu, analogue, cart;
    std::array<Record, 2> pads;
    std::optional<Record> expansion;
    bool microphone;
    BusState bus;
};

} // namespace

std::vector<state::Snapshot*> Board::attached() const {
    std::vector<state::Snapshot*> parts = {&cart(), ports.pads[0].get(), ports.pads[1].get()};
    if (ports.expansion) parts.push_back(ports.expansion.get());
    return parts;
}

Bytes Board::save_state() const {
    // For `bus`, `*this` is sliced to its `BusState` base, the same part that `adopt` assigns
    // back.
    return state::encode(BoardFields<Bytes>{
        .ram = ram,
        .ppu = state::encode(ppu),
        .apu = state::encode(apu),
        .analogue = state::encode(analogue),
        .cart = cart().save_state(),
        .pads = {ports.pads[0]->save_state(), ports.pads[1]->save_state()},
        .expansion = ports.expansion ? std::optional(ports.expansion->save_state()) : std::nullopt,
        .microphone = ports.microphone,
        .bus = *this,
    });
}

Result<Board::Decoded> Board::decode_state(ByteSpan bytes) const {
    BoardFields<ByteSpan> fields = {};
    if (const Result<> read = state::read_into(fields, bytes); !read) return fail(read.error());

    Decoded decoded{fields.ram, ppu, apu, analogue, {}, fields.microphone, fields.bus};
    for (const Result<>& chip :
         {state::read_into(decoded.ppu, fields.ppu), state::read_into(decoded.apu, fields.apu),
          state::read_into(decoded.analogue, fields.analogue)})
        if (!chip) return fail(chip.error());
    // The picture unit may lead the bus by less than one of its divider periods: with a divider of
    // 4, leads of 0 to 3 pass and 4 is refused.
    if (decoded.ppu.time < decoded.bus.t || decoded.ppu.time - decoded.bus.t >= machine.timing.ppu_divider)
        return fail("a state whose clocks disagree");

    if (fields.expansion.has_value() != (ports.expansion != nullptr))
        return fail("a state with other devices plugged");
    const std::array records = {fields.cart, fields.pads[0], fields.pads[1], fields.expansion.value_or(ByteSpan{})};
    // The number of parts decoded so far picks the next record, so `records` must list them as
    // `attached` does. Without an expansion device the fourth, empty record is not reached.
    for (const state::Snapshot* part : attached()) {
        auto copy = part->decode_state(records[decoded.attached.size()]);
        if (!copy) return fail(copy.error());
        decoded.attached.push_back(std::move(*copy));
    }
    return decoded;
}

void Board::adopt(Decoded& decoded) {
    ram = decoded.ram;
    ppu = std::move(decoded.ppu);
    apu = std::move(decoded.apu);
    analogue = std::move(decoded.analogue);
    auto copy = decoded.attached.begin();
    // Pairs copies with parts by position alone, so the plugged devices must be the same as when
    // `decoded` was made.
    for (state::Snapshot* part : attached()) part->adopt(**copy++);
    ports.microphone = decoded.microphone;
    BusState::operator=(decoded.bus);
    next_read = call<&Board::eventful_read>;
}

} // namespace trevane
