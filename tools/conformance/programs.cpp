/*
 * Runs one test program on a fresh console and turns what it reports into a verdict. The type held
 * in the program's `report` picks the overload of `judge`, which watches cartridge RAM, console
 * RAM or the nametables. An empty outcome is a pass, and an error carries the text for the
 * verdict's detail.
 */
#include "programs.hpp"

#include <algorithm>
#include <stdexcept>

#include "headless/media.hpp"
#include "text.hpp"

namespace trevane::conformance {
namespace {

/// A pass, or what the program said instead.
using Outcome = Result<>;

/// The legible characters, with a single space for each stretch of others.
std::string one_line(std::string_view text) {
    // For example, two zero bytes, "OK", two line feeds, "Done" and a space become "OK Done".
    std::string line;
    for (const char c : text) {
        if (c > ' ' && c <= '~') line += c;
        else if (!line.empty() && line.back() != ' ') line += ' ';
    }
    if (line.ends_with(' ')) line.pop_back();
    return line;
}

Outcome judge(Console& console, unsigned frames, Status) {
    constexpr u8 PASSED = 0x00, RUNNING = 0x80, WANTS_RESET = 0x81;
    constexpr std::string_view SIGNATURE = "\xDE\xB0\x61";
    constexpr unsigned RESET_DELAY = 10; // At least 100 ms.

    const ByteSpan ram = console.save_ram();
    if (ram.size() != 8 * KiB) throw std::runtime_error("the core shows no cartridge RAM");
    // RAM may hold anything before the program has written its signature, so until then it counts
    // as running. The span shows the core's own memory and is read afresh at each call.
    const auto status = [&] { return as_text(ram).substr(1).starts_with(SIGNATURE) ? ram[0] : RUNNING; };

    const bool finished = console.run_until(frames, [&] {
        // The frames spent on the reset are not taken from the outer limit.
        if (status() == WANTS_RESET) {
            console.run(RESET_DELAY);
            console.reset();
            // The request stays in RAM until the program has started up again.
            console.run_until(frames, [&] { return status() != WANTS_RESET; });
        }
        return status() < RUNNING;
    });
    // A program that timed out still has 0x80 or more here, so it cannot be mistaken for a pass.
    if (status() == PASSED) return {};

    const std::string_view text = as_text(ram).substr(4);
    return fail((finished ? "code " + std::to_string(status()) : "timed out") + ": " +
                one_line(text.substr(0, text.find('\0'))));
}

Outcome judge(Console& console, unsigned frames, ResultCode result) {
    console.run(frames);
    const u8 code = console.memories().ram[result.address];
    if (code == 1) return {};
    return fail("code " + std::to_string(code));
}

Outcome judge(Console& console, unsigned frames, const Screen& screen) {
    constexpr unsigned MENU_FRAMES = 30;
    if (screen.needs_start) {
        console.run(MENU_FRAMES);
        console.press_start();
    }

    std::string shown;
    const bool passed = console.run_until(frames, [&] {
        // The texts in `passes` are sought in the tidied screen, so they must have single spaces.
        // `shown` outlives the loop to tell what stood there last.
        shown = one_line(as_text(console.memories().nametables));
        return std::ranges::any_of(screen.passes, [&](std::string_view text) { return shown.contains(text); });
    });
    if (passed) return {};
    return fail("shows: " + shown);
}

} // namespace

Verdict run_program(const Program& program, const std::filesystem::path& collection) {
    Console console(headless::read_bytes(collection / program.path), program.hardware);
    const Outcome outcome =
        std::visit([&](const auto& report) { return judge(console, program.frames, report); }, program.report);
    return {std::string(program.path), outcome.has_value(), outcome ? "" : outcome.error()};
}

} // namespace trevane::conformance
