#include "text.hpp"

namespace trevane {
namespace {

struct Sequence {
    std::size_t length;
    bool valid;
};

/// The character that `text` begins with, or else the longest start of one.
Sequence first_sequence(std::string_view text) {
    const u8 lead = text[0];
    if (lead < 0x80) return {1, true};
    if (lead < 0xC2 || lead > 0xF4) return {1, false};

    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    u8 low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    u8 high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t i = 1; i < length; ++i) {
        if (i == text.size() || u8(text[i]) < low || u8(text[i]) > high) return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

} // namespace

bool valid_utf8(std::string_view text) {
    while (!text.empty()) {
        const Sequence sequence = first_sequence(text);
        if (!sequence.valid) return false;
        text.remove_prefix(sequence.length);
    }
    return true;
}

std::string lossy_utf8(std::string_view text) {
    std::string result;
    while (!text.empty()) {
        const Sequence sequence = first_sequence(text);
        result += sequence.valid ? text.substr(0, sequence.length) : "\uFFFD";
        text.remove_prefix(sequence.length);
    }
    return result;
}

std::string ascii_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    return result;
}

} // namespace trevane
