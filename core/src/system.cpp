/*
 * Builds a console around a ROM file and runs it. `from_rom` loads the cartridge for a given
 * model, and the constructor brings the machine to its power-on state with a reset pending.
 * `run_frames` then alternates the board's `begin_step` with one processor step.
 */
#include "system.hpp"

#include "cartridge/database.hpp"
#include "cartridge/load.hpp"

namespace trevane {
namespace {

// Timings 1 and 3 decide alone; the expansion device counts only for the others. Device 2 with
// timing 3 gives the Dendy, but with timing 0 the NES.
Machine model_for(const cartridge::BoardInfo& info) {
    if (info.timing == 1) return Machine::pal_nes();
    if (info.timing == 3) return Machine::dendy();

    // The Four Score, a second Zapper, the Power Pad and the NES paddle fit no Famicom.
    for (const u8 nes_only_device : {2, 9, 11, 12, 15})
        if (info.expansion == nes_only_device) return Machine::nes_001();
    return Machine::famicom();
}

} // namespace

Result<Machine> System::machine_for(ByteSpan file) {
    // Loading needs a clock divider before the model is known, so the Famicom's is used. Just the
    // image's board information is kept from this load.
    const auto loaded = cartridge::load(file, Machine::famicom().timing.cpu_divider, std::nullopt, true);
    if (!loaded) return fail(loaded.error());
    return model_for(loaded->image.info);
}

Result<std::unique_ptr<System>> System::from_rom(ByteSpan file, const Machine& machine,
                                                 const std::optional<cartridge::BoardInfo>& override_) {
    auto loaded = cartridge::load(file, machine.timing.cpu_divider, override_, true);
    if (!loaded) return fail(loaded.error());

    auto system = std::make_unique<System>(machine, std::move(loaded->board));
    const cartridge::RomImage& image = system->image.emplace(loaded->image);
    // `load_state` compares this hash, so another order of the three memories would make existing
    // states be refused.
    system->rom_sha1 = cartridge::database::sha1_hex({image.prg.view(), image.chr.view(), image.misc.view()});
    system->differences = std::move(loaded->differences);
    system->source = std::move(loaded->source);
    return system;
}

// Unlike `reset`, this gives the registers the model's power-on values and calls `power` on the
// board.
System::System(const Machine& machine, cartridge::Built cartridge) : cpu(machine, std::move(cartridge)) {
    cpu.ane_constant = machine.ane_constant;
    cpu.lxa_constant = machine.lxa_constant;
    cpu.a = machine.power_on.a;
    cpu.x = machine.power_on.x;
    cpu.y = machine.power_on.y;
    board().power();
    cpu.frame.request_reset();
}

[[gnu::flatten]] void System::run_frames(u64 count) {
    const u64 first = board().ppu.frame;
    // Counts from the frame at entry: starting in frame 100, a `count` of 2 stops once the counter
    // reads 102, and 0 runs nothing.
    while (board().ppu.frame - first < count) {
        board().begin_step();
        cpu.step();
        ++instructions;
    }
}

void System::reset() {
    board().reset();
    cpu.frame.request_reset();
}

} // namespace trevane
