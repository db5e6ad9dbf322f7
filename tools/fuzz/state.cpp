// A state's body, loaded into a whole console and played on. After the cartridge, an input names model and devices.

#include "fuzz.hpp"
#include "state/container.hpp"

namespace trevane::fuzz {
namespace {

// Takes six bytes off the input: four for the cartridge, one for the model and one for the
// expansion device. What is left is the packed state.
test::PlayedConsole console_for(ByteSpan& input) {
    cartridge::RomImage image = CartChoice::take_from(input).image();
    const u8 model = take(input) % 4;
    image.info.expansion = take(input);
    return {image, test::every_model()[model]};
}

} // namespace

std::vector<Bytes> seeds() {
    std::vector<Bytes> inputs;
    for (u8 device = 0; device <= 0x50; ++device) {
        // Multiples of 8 get the Disk System. Device 10 gives number 2 * 10 = 20, layout 2 and
        // model 3.
        const u16 number = device % 8 ? device % 8 * device : mappers().size();
        Bytes input =
            CartChoice{number, 0, u8(device % CartChoice::LAYOUTS)}.followed_by(Bytes{u8(device / 3), device});
        // Read back through `console_for`, so that the state is saved on the very console that
        // `try_input` will build. The span is done with before `input` grows.
        ByteSpan choices = input;
        test::PlayedConsole console = console_for(choices);
        console.play_steps(device, 50 * device);
        // A drawn picture would hardly pack, while a blank one is a long run.
        console.system->board().ppu.picture = {};
        const Bytes body = pack(state::save_body(*console.system));
        input.insert(input.end(), body.begin(), body.end());
        inputs.push_back(input);
    }
    return inputs;
}

void try_input(ByteSpan input) {
    test::PlayedConsole console = console_for(input);
    const test::SavedPart whole = {[&] { return state::save_body(*console.system); },
                                   [&](ByteSpan body) { return state::load_body(*console.system, body); },
                                   [&](u64 seed) { play_a_little(console, seed); }};
    demand(try_record(whole, unpack(input), hash(input)));
}

} // namespace trevane::fuzz
