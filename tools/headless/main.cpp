/*
 * Plays a game without a display and leaves its last picture and its sound in two files. Option
 * pairs set up the front end first, then the game is loaded, all frames run in one call, and what
 * the front end has collected is written out. Failures travel as exceptions to main, which prints
 * the message and returns 1.
 */
#include <charconv>
#include <iostream>
#include <stdexcept>

#include "media.hpp"

namespace {

using namespace trevane::headless;

constexpr const char* USAGE = R"(usage: trevane_headless [OPTION]... GAME OUTPUT
Plays GAME and writes its last picture to OUTPUT.png and its sound to OUTPUT.wav.
  --frames N          how long to play (600)
  --system DIRECTORY  where the palettes, the database and the disk BIOS are
  --saves DIRECTORY   where tapes and the Turbo File are kept (beside the game)
  --option KEY=VALUE  a core option)";

// Parsing stops at the first character that is no digit, so 60x is refused for ending early. An
// empty text or a number too large for unsigned leaves count at 0, and is refused for that.
unsigned frame_count(const std::string& text) {
    unsigned count = 0;
    const char* end = text.data() + text.size();
    if (std::from_chars(text.data(), end, count).ptr != end || count == 0)
        throw std::runtime_error("not a number of frames: " + text);
    return count;
}

void play(std::span<char*> arguments) {
    Frontend frontend;
    unsigned frames = 600;
    // Options go in pairs until two words remain: --frames 60 game out takes one turn.
    for (; arguments.size() > 2; arguments = arguments.subspan(2)) {
        const std::string name = arguments[0], value = arguments[1];
        // Only the first equals sign splits, so a=b=c sets a to b=c.
        const std::size_t equals = value.find('=');
        if (name == "--frames") frames = frame_count(value);
        else if (name == "--system") frontend.system_directory = value;
        else if (name == "--saves") frontend.save_directory = value;
        else if (name == "--option" && equals != value.npos)
            frontend.set_option(value.substr(0, equals), value.substr(equals + 1));
        else throw std::runtime_error(USAGE);
    }
    if (arguments.size() != 2) throw std::runtime_error(USAGE);
    const std::string game = arguments[0], output = arguments[1];

    if (!frontend.load(read_bytes(game), game))
        throw std::runtime_error("cannot load " + game +
                                 ": not a game, an unknown board, or a disk without disksys.rom");
    frontend.run(frames);
    write_png(output + ".png", frontend.picture);
    write_wav(output + ".wav", frontend.samples, frontend.av_info().timing.sample_rate);
    std::cout << "picture: " << output << ".png\nsound:   " << output << ".wav\n";
}

} // namespace

int main(int count, char** arguments) {
    try {
        play(std::span(arguments, count).subspan(1));
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
