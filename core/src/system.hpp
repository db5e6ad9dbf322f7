#pragma once

#include "board.hpp"
#include "lantrel/cpu.hpp"

namespace trevane {

/// A whole console with a game in it.
class System {
public:
    /// The console model that the game was made for.
    static Result<Machine> machine_for(ByteSpan file);

    static Result<std::unique_ptr<System>> from_rom(ByteSpan file, const Machine& machine,
                                                    const std::optional<cartridge::BoardInfo>& override_ = {});

    System(const Machine& machine, cartridge::Built cartridge);

    /// Runs whole processor steps until the picture unit has begun `count` new frames.
    void run_frames(u64 count);
    void reset();

    /// The mono samples since the last call, nominally within -1 to 1.
    std::vector<double> take_samples() { return board().take_samples(); }

    Board& board() { return cpu.bus; }
    const Board& board() const { return cpu.bus; }

    lantrel::Mos6502<Board> cpu;
    i64 instructions = 0;

    // What loading the game found out.
    std::optional<cartridge::RomImage> image;
    std::string rom_sha1; ///< Of the image's PRG, CHR and trailing bytes; it ties a state to its game.
    std::vector<std::string> differences;
    std::string source;
};

} // namespace trevane
