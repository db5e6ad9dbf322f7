#include "support/console.hpp"

#include "support/storm.hpp"

namespace trevane::test {

std::array<Machine, 4> every_model() {
    return {Machine::famicom(), Machine::nes_001(), Machine::pal_nes(), Machine::dendy()};
}

Bytes busy_game() {
    constexpr u8 LDA = 0xAD, STA = 0x8D, INC = 0xEE, JMP = 0x4C, LDA_IMMEDIATE = 0xA9, LDX_IMMEDIATE = 0xA2,
                 DEX = 0xCA, BNE = 0xD0;
    Random random(1);
    Bytes code;
    while (code.size() < 8000) {
        const bool audio = random.below(2);
        const u8 low = random.below(audio ? 0x18 : 8), high = audio ? 0x40 : 0x20;
        code.insert(code.end(), {LDA_IMMEDIATE, random.byte(), random.below(4) ? STA : LDA, low, high});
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

} // namespace trevane::test
