/*
 * Finds a listed test by its exact name with a linear search; the pointer returned leads into a
 * constant table, so nobody frees it.
 */
#include "known_differences.hpp"

#include <algorithm>
#include <vector>

namespace trevane::conformance {
namespace {

/// There are none at present.
const std::vector<KnownDifference> KNOWN_DIFFERENCES = {};

} // namespace

const KnownDifference* known_difference(std::string_view name) {
    const auto found = std::ranges::find(KNOWN_DIFFERENCES, name, &KnownDifference::name);
    return found == KNOWN_DIFFERENCES.end() ? nullptr : &*found;
}

} // namespace trevane::conformance
