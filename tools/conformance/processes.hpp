#pragma once

#include <functional>
#include <span>

#include "verdict.hpp"

namespace trevane::conformance {

struct Job {
    std::string name;
    std::function<Verdicts()> run;
};

/// Runs each job in a process of its own, since a libretro core holds one game at a time, and as many at once as
/// there are processors. The results are in the jobs' order; a job that throws or crashes gives one failure.
std::vector<Verdicts> run_in_processes(std::span<const Job> jobs);

} // namespace trevane::conformance
