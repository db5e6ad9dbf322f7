/*
 * Forks a child for each job, as many at once as there are processors, and puts the verdicts in
 * the order of the jobs. A child encodes its verdicts into a temporary file that the parent opened
 * before the fork, and the parent decodes them once `wait` has reported that child's end.
 */
#include "processes.hpp"

#include <cstdio>
#include <map>
#include <memory>
#include <system_error>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

#include "state/record.hpp"

namespace trevane::conformance {
namespace {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

struct Child {
    std::size_t job;
    File answer;
};

// Reads `errno`, so nothing may come between the failing call and this one.
[[noreturn]] void system_failure(const char* call) {
    throw std::system_error(errno, std::generic_category(), call);
}

Verdicts attempt(const Job& job) {
    try {
        return job.run();
    } catch (const std::exception& error) {
        return {{job.name, false, error.what()}};
    }
}

pid_t start(const Job& job, std::FILE* answer) {
    const pid_t pid = fork();
    if (pid < 0) system_failure("fork");
    if (pid > 0) return pid;

    const Bytes record = state::encode(attempt(job));
    std::fwrite(record.data(), 1, record.size(), answer);
    // `_exit` flushes no streams, so the answer is flushed by hand, and output that the parent had
    // buffered before the fork isn't printed twice.
    _exit(std::fflush(answer) != 0);
}

/// The answer is the last thing that a child does, so only one that died leaves none.
Verdicts collect(const Job& job, std::FILE* answer) {
    // Parent and child share one file offset, which the child's writing has moved to the end.
    std::rewind(answer);
    Bytes record;
    for (int byte; (byte = std::fgetc(answer)) != EOF;) record.push_back(byte);
    return state::decode<Verdicts>(record).value_or(Verdicts{{job.name, false, "crashed"}});
}

} // namespace

std::vector<Verdicts> run_in_processes(std::span<const Job> jobs) {
    // `hardware_concurrency` may return 0, and then the loop would wait for a child that it never
    // started.
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    std::vector<Verdicts> results(jobs.size());
    std::map<pid_t, Child> running;

    for (std::size_t next = 0; next < jobs.size() || !running.empty();) {
        if (next < jobs.size() && running.size() < processors) {
            File answer(std::tmpfile(), std::fclose);
            if (!answer) system_failure("tmpfile");
            const pid_t pid = start(jobs[next], answer.get());
            running.emplace(pid, Child{next++, std::move(answer)});
        } else if (const pid_t pid = wait(nullptr); pid < 0) {
            system_failure("wait");
        } else if (const auto ended = running.extract(pid)) {
            const auto& [job, answer] = ended.mapped();
            results[job] = collect(jobs[job], answer.get());
        }
    }
    return results;
}

} // namespace trevane::conformance
