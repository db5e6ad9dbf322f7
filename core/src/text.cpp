/*
 * Checks, repairs and takes apart UTF-8, and writes characters as quoted literals. The checking,
 * repairing and decoding functions share `first_sequence`, which reports how many bytes belong
 * together. That length is at least 1, even for invalid bytes, so the loops that strip it from the
 * text come to an end.
 */
#include "text.hpp"

#include <array>

namespace trevane {
namespace {

struct Sequence {
    std::size_t length;
    bool valid;
};

/// The character that `text` begins with, or else the longest start of one.
Sequence first_sequence(std::string_view text) {
    // The text must not be empty.
    const u8 lead = text[0];
    if (lead < 0x80) return {1, true};
    // 0x80 to 0xBF only continue a character, 0xC0 and 0xC1 could only begin overlong forms, and
    // leads above 0xF4 lie past U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4) return {1, false};

    // The second byte's range rules out overlong forms, surrogates and values past U+10FFFF.
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    u8 low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    u8 high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t i = 1; i < length; ++i) {
        // The offending byte is not counted, as it may begin a character itself: E2 82 41 gives
        // length 2, so `lossy_utf8` writes one replacement and keeps the "A".
        if (i == text.size() || u8(text[i]) < low || u8(text[i]) > high) return {i, false};
        low = 0x80;
        high = 0xBF;
    }
    return {length, true};
}

std::string to_utf8(char32_t character) {
    const int tail = character < 0x80 ? 0 : character < 0x800 ? 1 : character < 0x10000 ? 2 : 3;
    // Shifting 0xFF80 leaves the lead's marker in the low byte, which is all that a `char` keeps:
    // 0xC0, 0xE0 or 0xF0 for a tail of 1, 2 or 3. U+20AC has a tail of 2 and becomes E2 82 AC.
    std::string text(1, (tail ? 0xFF80 >> tail : 0) | character >> 6 * tail);
    for (int i = tail - 1; i >= 0; --i) text += 0x80 | (character >> 6 * i & 0x3F);
    return text;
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

std::optional<char32_t> first_character(std::string_view utf8) {
    if (utf8.empty()) return std::nullopt;
    const std::size_t length = first_sequence(utf8).length;
    // Expects valid UTF-8, and strips the length marker from the lead. For C3 A9 the mask is 0x1F,
    // which leaves 3, and the second byte adds six bits to make 0xE9.
    char32_t character = u8(utf8[0]) & (length == 1 ? 0xFF : 0x7F >> length);
    for (const u8 byte : utf8.substr(1, length - 1)) character = character << 6 | (byte & 0x3F);
    return character;
}

std::string character_literal(char32_t character) {
    switch (character) {
    case '\'': return R"('\'')";
    case '\\': return R"('\\')";
    case '\0': return R"('\0')";
    case '\t': return R"('\t')";
    case '\n': return R"('\n')";
    case '\r': return R"('\r')";
    }
    const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
    if (!control) return "'" + to_utf8(character) + "'";
    // Control characters have at most two hex digits here, so the longest result takes 8
    // characters and the terminator.
    std::array<char, 16> escaped;
    std::snprintf(escaped.data(), escaped.size(), R"('\u{%x}')", unsigned(character));
    return escaped.data();
}

// Changes only A to Z, whatever the locale; the bytes of longer UTF-8 characters are all 0x80 or
// above and stay as they are.
std::string ascii_lower(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    return result;
}

} // namespace trevane
