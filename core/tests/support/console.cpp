/*
 * Builds consoles that tests can keep busy in a repeatable way. busy_game generates a program from
 * a fixed seed, and PlayedConsole puts devices and a player around an image. Its two play methods
 * draw input and resets from the seed they are given.
 */
#include "support/console.hpp"

namespace trevane::test {

std::array<Machine, 4> every_model() {
    return {Machine::famicom(), Machine::nes_001(), Machine::pal_nes(), Machine::dendy()};
}

Bytes busy_game() {
    constexpr u8 LDA = 0xAD, STA = 0x8D, INC = 0xEE, JMP = 0x4C, LDA_IMMEDIATE = 0xA9, LDX_IMMEDIATE = 0xA2,
                 DEX = 0xCA, BNE = 0xD0;
    Random random(1);
    Bytes code;
    // The code ends at 8012 bytes at most, or 8015 with the jump, which leaves room for the seven
    // bytes that program_file puts at the end of the 8 KiB.
    while (code.size() < 8000) {
        const bool audio = random.below(2);
        const u8 low = random.below(audio ? 0x18 : 8), high = audio ? 0x40 : 0x20;
        code.insert(code.end(), {LDA_IMMEDIATE, random.byte(), random.below(4) ? STA : LDA, low, high});
        // A delay: the branch goes back 3 bytes to DEX, 1 to 40 times. A count of 0 would mean
        // 256.
        if (random.below(4) == 0)
            code.insert(code.end(), {LDX_IMMEDIATE, u8(1 + random.below(40)), DEX, BNE, 0xFD});
        if (random.below(32) == 0) code.insert(code.end(), {INC, random.byte(), 0x60});
    }
    code.insert(code.end(), {JMP, 0x00, 0xE0});
    return program_file(code, {.prg = 32 * KiB, .chr = 0, .battery = true});
}

std::unique_ptr<System> busy_console(const Machine& machine) {
    return System::from_rom(busy_game(), machine).value();
}

PlayedConsole::PlayedConsole(const cartridge::RomImage& image, const Machine& machine)
    : system(std::make_unique<System>(machine, build_or_throw(image, machine.timing.cpu_divider))) {
    system->image = image;
    Board& board = system->board();
    if (board.cart().fds()) board.auto_disk.emplace(*board.cart().fds());
    plugged = host::plug_for_host(board.ports, machine.timing, image.info.expansion, machine.expansion_port,
                                  peripherals::grey_palette());
}

void PlayedConsole::play_steps(u64 seed, int steps) {
    Random random(seed);
    Board& board = system->board();
    host::apply(board.ports, board.ppu, plugged, busy_player(random), random.byte());
    // A halted processor is reset in half of the calls rather than an eighth, so that a jammed
    // game soon plays on.
    if (random.below(system->cpu.frame.halted ? 2 : 8) == 0) system->reset();
    for (; steps > 0; --steps) {
        board.begin_step();
        system->cpu.step();
    }
    system->take_samples();
}

void PlayedConsole::play_frame(u64 seed) {
    // No steps, just the new input and the possible reset.
    play_steps(seed, 0);
    system->run_frames(1);
    host::after_frame(system->board().ppu, plugged);
    system->take_samples();
}

} // namespace trevane::test
