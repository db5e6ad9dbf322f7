#include "accuracy_coin.hpp"

#include <algorithm>
#include <stdexcept>

#include "console.hpp"
#include "headless/media.hpp"

namespace trevane::conformance {
namespace {

constexpr unsigned TESTS = 141;

// The program's variables.
constexpr u16 RUNNING_ALL = 0x35, TEST_TALLY = 0x37, PASS_TALLY = 0x38, START_UP_STAGE = 0xEC;
constexpr u8 MENU_READY = 0x0A;

struct Test {
    std::string name;
    u16 result_address;
};

/// The menu begins with the addresses of its pages. A page is a title and its tests, and a test is a name and the
/// addresses of its result and its code. $FF ends a text or a page.
std::vector<Test> menu(const Bytes& image) {
    constexpr u16 PAGE_LIST = 0x8100;
    constexpr u8 END = 0xFF, RESULT_PAGE = 0x04;

    const auto byte = [&](u16 address) { return image.at(INES_HEADER_SIZE + (address & 0x7FFF)); };
    const auto word = [&](u16 address) -> u16 { return byte(address) | byte(address + 1) << 8; };
    const auto take_text = [&](u16& address) {
        std::string text;
        for (u8 c; (c = byte(address++)) != END;)
            if (c != ' ' || !text.ends_with(' ')) text += c;
        return text;
    };

    std::vector<Test> tests;
    for (u16 page = PAGE_LIST; page < word(PAGE_LIST); page += 2) {
        u16 at = word(page);
        for (take_text(at); byte(at) != END; at += 4) {
            const std::string name = take_text(at);
            // The other entries only draw something.
            if (word(at) >> 8 == RESULT_PAGE) tests.push_back({name, word(at)});
        }
    }
    if (tests.size() != TESTS) throw std::runtime_error("another edition, whose menu is not the known one");
    return tests;
}

Verdict verdict(const Test& test, u8 result) {
    constexpr u8 SKIPPED = 0xFF;
    const std::string name = "AccuracyCoin/" + test.name;
    if (result == SKIPPED) return {name, false, "skipped"};
    if (bit(result, 0)) return {name, true, ""};

    // Its readme counts the errors 1 to 9, then from A on.
    const int code = result >> 2;
    return {name, false, std::string("code ") + char(code < 10 ? '0' + code : 'A' + code - 10)};
}

} // namespace

Verdicts run_accuracy_coin(const std::filesystem::path& collection) {
    constexpr unsigned START_UP_FRAMES = 600, TEST_FRAMES = 12000, TALLY_FRAMES = 10;

    const Bytes image = headless::read_bytes(collection / "AccuracyCoin.nes");
    const std::vector<Test> tests = menu(image);

    // Some tests want nothing but the two standard pads on the ports, and our Famicom always has a pair of
    // expansion pads as well.
    Console console(image, Hardware::Nes001);
    const auto peek = [&](u16 address) { return console.memories().ram[address]; };

    if (!console.run_until(START_UP_FRAMES, [&] { return peek(START_UP_STAGE) == MENU_READY; }))
        throw std::runtime_error("never reaches its menu");
    console.press_start();
    if (!peek(RUNNING_ALL)) throw std::runtime_error("does not answer the Start button");
    if (!console.run_until(TEST_FRAMES, [&] { return !peek(RUNNING_ALL); }))
        throw std::runtime_error("hangs in test " + std::to_string(peek(TEST_TALLY)));
    console.run(TALLY_FRAMES);

    const Memories memories = console.memories();
    Verdicts verdicts;
    for (const Test& test : tests) verdicts.push_back(verdict(test, memories.ram[test.result_address]));
    if (memories.ram[TEST_TALLY] != TESTS ||
        memories.ram[PASS_TALLY] != std::ranges::count_if(verdicts, &Verdict::passed))
        throw std::runtime_error("its own tally disagrees with its results");
    return verdicts;
}

} // namespace trevane::conformance
