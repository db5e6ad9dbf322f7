// A cartridge's record, loaded on the bench and followed by a storm of accesses.

#include "fuzz.hpp"

namespace trevane::fuzz {
namespace {

/// Later than any seed was saved.
constexpr Ticks NOW = 1'000'000;

} // namespace

std::vector<Bytes> seeds() {
    std::vector<Bytes> inputs;
    for (u16 number = 0; number <= mappers().size(); ++number)
        for (u8 submapper = 0; submapper < 6; ++submapper) {
            const CartChoice choice = {number, submapper, u8((number + submapper) % CartChoice::LAYOUTS)};
            test::Rig rig(choice.image());
            storm(rig, submapper, 30 * submapper);
            const Bytes record = pack(rig.save_state());
            if (record.size() < 16 * KiB) inputs.push_back(choice.followed_by(record));
        }
    return inputs;
}

void try_input(ByteSpan input) {
    test::Rig rig(CartChoice::take_from(input).image());
    rig.time = NOW;
    demand(try_record(stormed(rig, 200), unpack(input), hash(input)));
}

} // namespace trevane::fuzz
