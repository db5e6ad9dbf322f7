#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "types.hpp"

namespace trevane {

inline std::string_view as_text(ByteSpan bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}
inline ByteSpan as_bytes(std::string_view text) { return {reinterpret_cast<const u8*>(text.data()), text.size()}; }

bool valid_utf8(std::string_view text);

/// `text` with each invalid sequence replaced by U+FFFD.
std::string lossy_utf8(std::string_view text);

std::optional<char32_t> first_character(std::string_view utf8);

/// The character between single quotes, escaped where it would not be legible there.
std::string character_literal(char32_t character);

std::string ascii_lower(std::string_view text);

} // namespace trevane
