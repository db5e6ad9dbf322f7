#pragma once

#include <string>
#include <vector>

namespace trevane::conformance {

struct Verdict {
    void record(auto& r) { r(name, passed, detail); }

    std::string name;
    bool passed = false;
    std::string detail; ///< What the program said about a failure, on one line.
};

using Verdicts = std::vector<Verdict>;

} // namespace trevane::conformance
