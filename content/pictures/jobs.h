// Runs independent picture or model jobs on several threads and hands back their
// results in the order the jobs were listed, so the output never depends on timing.
#pragma once

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace content {

template <typename T>
std::vector<T> RunJobs(const std::vector<std::function<T()>>& jobs) {
    std::vector<T> results(jobs.size());
    std::atomic<size_t> next{0};
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < n; ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) results[i] = jobs[i]();
        });
    for (auto& t : threads) t.join();
    return results;
}

}  // namespace content
