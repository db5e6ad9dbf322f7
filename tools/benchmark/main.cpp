/*
 * Times the core on one game and reports frames per second, the cost of saving and loading states,
 * the loading time and peak memory. The two commands are separate runs of the program joined by
 * FOLDER: `measure` plays past the title and leaves a state there, and `play` picks it up, so it
 * has to come second and with the same game. Both first construct a `Benchmark`, which finds the
 * game and loads it. Failures travel as exceptions to `main`, which prints them and returns 1.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <sys/resource.h>

#include "headless/media.hpp"
#include "workloads.hpp"

namespace {

using namespace trevane;
using headless::Frontend;
namespace abi = headless::abi;

constexpr const char* USAGE = R"(usage: trevane_benchmark measure GAME FOLDER
       trevane_benchmark play GAME FOLDER FRAMES
`measure` times GAME, a file or the name of a workload, and leaves a state and a picture in FOLDER.
`play` goes on from that state, and prints the peak memory. ./bench runs both.)";

/// The fastest of many short runs: on a busy machine, that is the one that was left alone.
double seconds_for(int runs, auto action) {
    using Clock = std::chrono::steady_clock;
    // The largest duration, so that the first run replaces it. With no runs at all it would be the
    // result.
    Clock::duration best = Clock::duration::max();
    while (runs--) {
        const Clock::time_point start = Clock::now();
        action();
        best = std::min(best, Clock::now() - start);
    }
    return std::chrono::duration<double>(best).count();
}

double peak_mib() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Linux gives this in KiB. It is the high-water mark of the whole process, so after `measure`
    // it includes the repeated loads and state round trips.
    return usage.ru_maxrss / 1024.0;
}

void require(bool done, const char* failure) {
    if (!done) throw std::runtime_error(failure);
}

class Benchmark {
public:
    Benchmark(const std::string& name, const std::filesystem::path& folder) : folder(folder) {
        std::optional<benchmark::Workload> workload = benchmark::workload(name);
        // A workload's name wins over a file of the same name.
        game = workload ? std::move(workload->game) : headless::read_bytes(name);
        // The BIOS must be in the folder before `load`, since that folder is also the system
        // directory.
        if (workload && !workload->bios.empty()) headless::write_bytes(folder / "disksys.rom", workload->bios);
        frontend.system_directory = frontend.save_directory = folder;
        load();
    }

    void measure() {
        // Comes first because it ends with a freshly loaded game, from which the frames up to the
        // title are counted.
        const double loading = seconds_for(10, [&] { load(); });
        get_past_the_title();
        headless::write_png(folder / "picture.png", frontend.picture);
        benchmark::Bytes state = frontend.save_state();
        headless::write_bytes(folder / "state", state);

        // Writes into the buffer that the first save has sized, so that the timing does not
        // include a new buffer for each state.
        const auto serialize = frontend.entry<decltype(abi::retro_serialize)>("retro_serialize");
        const double round_trip = seconds_for(200, [&] {
            require(serialize(state.data(), state.size()) && frontend.load_state(state), "a state was refused");
        });
        // Five frames make one timed run, and the division gives the time of one. A best run of 2
        // ms means 0.4 ms a frame, printed as 2500 frames per second.
        const double frame = seconds_for(200, [&] { frontend.run(5); }) / 5;
        // The two columns without a unit after the times express them in frames: a round trip of
        // 0.2 ms at 0.4 ms a frame prints as 0.5.
        std::printf("%8.0f %8.2f ms %5.2f %8.2f ms %5.1f %6.1f MiB\n", 1 / frame, round_trip * 1000,
                    round_trip / frame, loading * 1000, loading / frame, peak_mib());
    }

    void play(unsigned long frames) {
        require(frontend.load_state(headless::read_bytes(folder / "state")), "measure the game first");
        while (frames--) frontend.run();
        std::printf("%.1f MiB\n", peak_mib());
    }

private:
    void load() { require(frontend.load(game), "the game does not load"); }

    void get_past_the_title() {
        for (int frame = 0; frame < 1200; ++frame) {
            // Start is down for exactly one frame at 200 and again at 400, and released in all
            // others.
            frontend.input.set(abi::JOYPAD, abi::joypad::START, frame == 200 || frame == 400);
            frontend.run();
        }
    }

    std::filesystem::path folder;
    benchmark::Bytes game;
    Frontend frontend;
};

} // namespace

int main(int count, char** values) {
    const std::vector<std::string> arguments(values, values + count);
    try {
        // The count includes the program's own name, so GAME is argument 2. Anything else ends in
        // the usage text, and a FRAMES that is no number makes `stoul` throw into the same
        // handler.
        if (count == 4 && arguments[1] == "measure") Benchmark(arguments[2], arguments[3]).measure();
        else if (count == 5 && arguments[1] == "play")
            Benchmark(arguments[2], arguments[3]).play(std::stoul(arguments[4]));
        else throw std::runtime_error(USAGE);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
