/*
 * Builds the tables that pair host keys with device keys, and translates the held keys of a frame
 * through them. Each table joins generated runs of letters or numbers with a list of irregular
 * names; it is built on first use and then kept, so the returned references stay valid. `held`
 * walks a table, asks the input for each host name and collects the device names.
 */
#include "peripherals/host_keys.hpp"

#include "text.hpp"

namespace trevane::host {
namespace {

// `last` is a capital and is included: 'N' gives 14 pairs, from K_a with A to K_n with N.
KeyPairs letters(char last) {
    KeyPairs pairs;
    for (char letter = 'A'; letter <= last; ++letter) {
        const std::string name(1, letter);
        pairs.emplace_back("K_" + ascii_lower(name), name);
    }
    return pairs;
}

/// Keys such as F1 to F8, which the host and the device call by the same name.
KeyPairs numbered(const std::string& prefix, int first, int last) {
    KeyPairs pairs;
    for (int number = first; number <= last; ++number) {
        // With an empty prefix 5 gives K_5 and 5, and with KP it gives K_KP5 and KP5.
        const std::string name = prefix + std::to_string(number);
        pairs.emplace_back("K_" + name, name);
    }
    return pairs;
}

KeyPairs named(std::span<const std::pair<const char*, const char*>> table) { return {table.begin(), table.end()}; }

KeyPairs joined(std::initializer_list<KeyPairs> groups) {
    KeyPairs pairs;
    for (const KeyPairs& group : groups) pairs.insert(pairs.end(), group.begin(), group.end());
    return pairs;
}

KeyPairs letters_and_digits() { return joined({letters('Z'), numbered("", 0, 9)}); }

// The right-hand names must be spelled as in FAMILY_BASIC_MATRIX, such as CTR, or the scan will
// not find them.
constexpr std::pair<const char*, const char*> FAMILY_BASIC_NAMES[] = {
    {"K_MINUS", "-"},       {"K_EQUALS", "^"},       {"K_BACKQUOTE", "YEN"}, {"K_END", "STOP"},
    {"K_LEFTBRACKET", "@"}, {"K_RIGHTBRACKET", "["}, {"K_RETURN", "RETURN"}, {"K_SEMICOLON", ";"},
    {"K_QUOTE", ":"},       {"K_BACKSLASH", "]"},    {"K_RALT", "KANA"},     {"K_COMMA", ","},
    {"K_PERIOD", "."},      {"K_SLASH", "/"},        {"K_RCTRL", "_"},       {"K_LSHIFT", "LSHIFT"},
    {"K_RSHIFT", "RSHIFT"}, {"K_LCTRL", "CTR"},      {"K_LALT", "GRPH"},     {"K_SPACE", "SPACE"},
    {"K_HOME", "CLR"},      {"K_INSERT", "INS"},     {"K_DELETE", "DEL"},    {"K_BACKSPACE", "DEL"},
    {"K_PAUSE", "ESC"},     {"K_UP", "UP"},          {"K_DOWN", "DOWN"},     {"K_LEFT", "LEFT"},
    {"K_RIGHT", "RIGHT"},
};

// Both Shift keys press LSHIFT, the only Shift in SUBOR_MATRIX.
constexpr std::pair<const char*, const char*> SUBOR_NAMES[] = {
    {"K_KP_MINUS", "KP-"},
    {"K_KP_PLUS", "KP+"},
    {"K_KP_MULTIPLY", "KP*"},
    {"K_KP_DIVIDE", "KP/"},
    {"K_KP_PERIOD", "KP."},
    {"K_NUMLOCK", "NUMLOCK"},
    {"K_NUMLOCKCLEAR", "NUMLOCK"},
    {"K_MINUS", "-"},
    {"K_EQUALS", "="},
    {"K_LEFTBRACKET", "["},
    {"K_RIGHTBRACKET", "]"},
    {"K_BACKSLASH", "\\"},
    {"K_SEMICOLON", ";"},
    {"K_QUOTE", "'"},
    {"K_COMMA", ","},
    {"K_PERIOD", "."},
    {"K_SLASH", "/"},
    {"K_BACKQUOTE", "`"},
    {"K_RETURN", "ENTER"},
    {"K_SPACE", "SPACE"},
    {"K_BACKSPACE", "BACKSPACE"},
    {"K_TAB", "TAB"},
    {"K_CAPSLOCK", "CAPSLOCK"},
    {"K_LSHIFT", "LSHIFT"},
    {"K_RSHIFT", "LSHIFT"},
    {"K_LCTRL", "LCTRL"},
    {"K_LALT", "LALT"},
    {"K_INSERT", "INSERT"},
    {"K_DELETE", "DELETE"},
    {"K_HOME", "HOME"},
    {"K_END", "END"},
    {"K_PAGEUP", "PAGEUP"},
    {"K_PAGEDOWN", "PAGEDOWN"},
    {"K_PAUSE", "PAUSE"},
    {"K_UP", "UP"},
    {"K_DOWN", "DOWN"},
    {"K_LEFT", "LEFT"},
    {"K_RIGHT", "RIGHT"},
};

constexpr std::pair<const char*, const char*> MAHJONG_NAMES[] = {
    {"K_1", "KAN"}, {"K_2", "PON"},        {"K_3", "CHII"},        {"K_4", "RIICHI"},
    {"K_5", "RON"}, {"K_RETURN", "START"}, {"K_RSHIFT", "SELECT"},
};

} // namespace

const KeyPairs& keyboard_keys() {
    static const KeyPairs pairs = joined({letters_and_digits(), numbered("F", 1, 8), named(FAMILY_BASIC_NAMES)});
    return pairs;
}

const KeyPairs& subor_host_keys() {
    static const KeyPairs pairs =
        joined({letters_and_digits(), numbered("F", 1, 12), numbered("KP", 0, 9), named(SUBOR_NAMES)});
    return pairs;
}

const KeyPairs& mahjong_keys() {
    static const KeyPairs pairs = joined({letters('N'), named(MAHJONG_NAMES)});
    return pairs;
}

// The result is built anew, so a released key disappears by itself. K_DELETE and K_BACKSPACE both
// give DEL, which stays down until neither is held.
peripherals::Keys held(const HostInput& input, const KeyPairs& pairs) {
    peripherals::Keys keys;
    for (const auto& [host_name, device_name] : pairs)
        if (input.key(host_name)) keys.insert(device_name);
    return keys;
}

} // namespace trevane::host
