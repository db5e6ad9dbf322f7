#pragma once

#include <string_view>

namespace trevane::conformance {

/// A test that the real console passes and ours is known not to.
struct KnownDifference {
    std::string_view name;
    std::string_view symptom; ///< Part of what the test says. Should it fail in another way, that is news.
    std::string_view cause;
};

/// Null for a test that must pass.
const KnownDifference* known_difference(std::string_view name);

} // namespace trevane::conformance
