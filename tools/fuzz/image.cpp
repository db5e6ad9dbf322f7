// A game file: loaded, given a save, played, saved and loaded again.

#include "cartridge/load.hpp"
#include "fuzz.hpp"
#include "state/container.hpp"

namespace trevane::fuzz {

std::vector<Bytes> seeds() {
    std::vector<Bytes> files;
    for (const u16 mapper : mappers()) {
        Bytes file = test::image_file(test::make_image(
            {.mapper = mapper, .prg = 0, .chr = 0, .battery = bit(mapper, 0), .timing = u8(mapper / 2 % 4)}));

        // In exponent form a header can state a ROM so small that mutations still find the header.
        constexpr u8 EXPONENT = 9;
        file[4] = EXPONENT << 2;
        file[9] = 0x0F;
        const Bytes code = test::storm_code(mapper, 1 << EXPONENT);
        file.insert(file.end(), code.begin(), code.end());
        files.push_back(file);
    }
    files.push_back(test::busy_game());
    return files;
}

void try_input(ByteSpan file) {
    const Result<cartridge::Loaded> loaded = cartridge::load(file, test::Rig::CYCLE, std::nullopt, false);
    if (!loaded) return;
    test::PlayedConsole console(loaded->image, System::machine_for(file).value());
    System& system = *console.system;

    const std::optional<Bytes> battery = system.board().cart().battery_ram();
    if (battery)
        demand(system.board().cart().restore_battery(test::Random(file.size()).bytes(battery->size())),
               "a save is refused");
    const u64 bound = state::size_bound(system);
    play_a_little(console, hash(file));

    const Bytes body = state::save_body(system);
    demand(body.size() <= bound, "a state outgrew its bound");
    demand(state::load_body(system, body));
}

} // namespace trevane::fuzz
