/*
 * Turns a tape, a list of pairs of a time and a level, into bracketed text and back. Reading trims
 * the text, demands an outer bracket at both ends, then shortens the view from the front, one
 * separator or one number a step, until nothing is left. The numbers are joined in twos, so the
 * inner brackets carry no meaning.
 */
#include "tape_text.hpp"

#include <charconv>

namespace trevane_libretro::storage {

namespace {

using trevane::i64;

/// Unicode's White_Space, in UTF-8.
constexpr std::string_view WHITE_SPACE[] = {
    " ",      "\t",     "\n",     "\v",     "\f",     "\r",     "\u0085", "\u00A0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007", "\u2008",
    "\u2009", "\u200A", "\u2028", "\u2029", "\u202F", "\u205F", "\u3000",
};

/// The length in bytes of the separator that `text` starts with; 0 when there is none.
std::size_t separator(std::string_view text) {
    if (text.starts_with('[') || text.starts_with(']') || text.starts_with(',')) return 1;
    for (const std::string_view space : WHITE_SPACE)
        if (text.starts_with(space)) return space.size();
    return 0;
}

std::string_view trimmed(std::string_view text) {
    // Stops after a pass that leaves the size as it was: removing one kind of space may bare
    // another that stands earlier in the table.
    for (std::size_t before = 0; std::exchange(before, text.size()) != text.size();)
        for (const std::string_view space : WHITE_SPACE) {
            if (text.starts_with(space)) text.remove_prefix(space.size());
            if (text.ends_with(space)) text.remove_suffix(space.size());
        }
    return text;
}

/// Takes the number that `text` starts with, which must reach to a separator or to the end.
std::optional<i64> take_number(std::string_view& text) {
    // std::from_chars accepts a minus but no plus. "+5" loses its plus here, while "+-5" keeps it
    // and fails instead of passing as -5.
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    i64 number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    text.remove_prefix(end - text.data());
    // "12x" fails for want of a separator, and a number too large for 64 bits fails through
    // `error`.
    if (error != std::errc() || !(text.empty() || separator(text))) return std::nullopt;
    return number;
}

} // namespace

std::string tape_json(const Tape& tape) {
    std::string text = "[";
    for (const auto& [time, level] : tape) {
        // A size of 1 means that only the outer bracket has been written, so no comma is due.
        text += text.size() == 1 ? "[" : ", [";
        text += std::to_string(time) + ", " + std::to_string(level) + "]";
    }
    return text + "]";
}

std::optional<Tape> parse_tape(std::string_view text) {
    text = trimmed(text);
    if (!text.starts_with('[') || !text.ends_with(']')) return std::nullopt;

    Tape tape;
    std::optional<i64> time;
    while (!text.empty()) {
        if (const std::size_t length = separator(text)) {
            text.remove_prefix(length);
            continue;
        }
        const std::optional<i64> number = take_number(text);
        if (!number) return std::nullopt;
        // "[[0, 1], [1783, 0]]" gives 0 as a time, then 1 as its level; the exchange empties
        // `time`, so 1783 starts the next pair. A level outside 0 to 255 refuses the whole text.
        if (!time) time = number;
        else if (std::in_range<trevane::u8>(*number))
            tape.emplace_back(*std::exchange(time, std::nullopt), *number);
        else return std::nullopt;
    }
    // An odd count of numbers leaves a time without its level.
    if (time) return std::nullopt;
    return tape;
}

} // namespace trevane_libretro::storage
