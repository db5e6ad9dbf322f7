/*
 * Turns the test collections into jobs, runs them in child processes and holds each verdict
 * against the list of known differences. Jobs and results are parallel vectors, from which one
 * tally per collection is filled, and the sum of unexpected verdicts decides the exit status. It
 * is 0 when there are none, 1 when there are some, and 2 when an exception such as a usage error
 * ends the run.
 */
#include <iostream>
#include <map>
#include <stdexcept>

#include "accuracy_coin.hpp"
#include "known_differences.hpp"
#include "processes.hpp"
#include "programs.hpp"

namespace {

using namespace trevane::conformance;

constexpr const char* USAGE = R"(usage: trevane_conformance DIRECTORY [FILTER]
Runs the public hardware test programs on the built library, or those of them whose name holds FILTER.
DIRECTORY holds the collections nes-test-roms (christopherpow) and AccuracyCoin (100thCoin).
Fails when a verdict is neither a pass nor a known difference, and when a known difference is gone.)";

constexpr const char* PROGRAMS = "nes-test-roms";
constexpr const char* ACCURACY_COIN = "AccuracyCoin";

// Jobs are started in the order of this list, so the long one runs beside the others instead of
// alone at the end. The lambdas capture by value because they are called after this function has
// returned.
std::vector<Job> chosen_jobs(const std::filesystem::path& directory, std::string_view filter) {
    // The longest goes first.
    std::vector<Job> jobs = {{ACCURACY_COIN, [=] { return run_accuracy_coin(directory / ACCURACY_COIN); }}};
    for (const Program& program : programs())
        jobs.push_back(
            {std::string(program.path), [=] { return Verdicts{run_program(program, directory / PROGRAMS)}; }});

    // An empty filter is part of any name and so keeps the whole list. One that matches nothing is
    // an error, since a run without tests would otherwise count as conforming.
    std::erase_if(jobs, [&](const Job& job) { return !job.name.contains(filter); });
    if (jobs.empty()) throw std::runtime_error("no program's name holds " + std::string(filter));
    return jobs;
}

// A stale entry counts both as passed and as unexpected: one such verdict alone gives total 1,
// passed 1, unexpected 1. So the counts need not add up to the total.
struct Tally {
    void report(const Verdict& verdict) {
        const KnownDifference* difference = known_difference(verdict.name);
        ++total;
        passed += verdict.passed;
        if (verdict.passed && !difference) {
            std::cout << "pass   " << verdict.name << '\n';
        } else if (verdict.passed) {
            ++unexpected;
            std::cout << "STALE  " << verdict.name << ": passes, but is listed as a known difference\n";
        } else if (difference && verdict.detail.contains(difference->symptom)) {
            ++known;
            std::cout << "known  " << verdict.name << ": " << difference->cause << '\n';
        } else {
            ++unexpected;
            std::cout << "FAIL   " << verdict.name << ": " << verdict.detail << '\n';
        }
    }

    unsigned total = 0, passed = 0, known = 0, unexpected = 0;
};

bool conforms(std::span<char*> arguments) {
    if (arguments.empty() || arguments.size() > 2 || !std::filesystem::is_directory(arguments[0]))
        throw std::runtime_error(USAGE);
    const std::vector<Job> jobs = chosen_jobs(arguments[0], arguments.size() == 2 ? arguments[1] : "");
    const std::vector<Verdicts> results = run_in_processes(jobs);

    std::map<std::string, Tally> tallies;
    for (std::size_t i = 0; i < jobs.size(); ++i)
        for (const Verdict& verdict : results[i])
            tallies[jobs[i].name == ACCURACY_COIN ? ACCURACY_COIN : PROGRAMS].report(verdict);

    unsigned unexpected = 0;
    std::cout << '\n';
    for (const auto& [collection, tally] : tallies) {
        std::cout << collection << ": " << tally.passed << " of " << tally.total << " pass; known differences "
                  << tally.known << ", unexpected " << tally.unexpected << '\n';
        unexpected += tally.unexpected;
    }
    return unexpected == 0;
}

} // namespace

int main(int count, char** arguments) {
    try {
        return conforms(std::span(arguments, count).subspan(1)) ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 2;
    }
}
