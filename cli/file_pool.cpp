/*
 * Runs work over many files in parallel and prints the results in order. Workers draw indices from
 * a shared counter, fill the result at that index and set its done flag under the mutex; a printer
 * thread waits for the flags one after another. The thread-local sink points complain at the
 * result being made.
 */
#include "cli/file_pool.h"

#include "cli/output.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace vextil::cli {

namespace {

thread_local std::string* sink = nullptr;

} // namespace

std::string* messageSink() {
    return sink;
}

int forEachFile(int count, const std::function<void(int index, FileResult& result)>& work) {
    std::vector<FileResult> results(std::size_t(std::max(count, 0)));
    std::vector<char> done(results.size(), 0);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < count; i = next++) {
            FileResult& r = results[std::size_t(i)];
            sink = &r.err;
            work(i, r);
            sink = nullptr;
            const std::lock_guard lock(mutex);
            done[std::size_t(i)] = 1;
            finished.notify_one();
        }
    };
    // hardware_concurrency may give 0, hence the lower bound. The calling thread works too, so 3
    // files on 8 cores start 2 more workers.
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 8);
    std::vector<std::thread> pool;
    for (int t = 1; t < std::min(threads, count); ++t)
        pool.emplace_back(worker);
    // The first file's output shows while the others are still at work.
    int status = 0;
    std::thread printer([&] {
        for (int i = 0; i < count; ++i) {
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return done[std::size_t(i)] != 0; });
            lock.unlock();
            FileResult& r = results[std::size_t(i)];
            writeStdout(r.out);
            if (!r.err.empty()) {
                // Flushed first, so the file's output comes before its messages on a shared
                // terminal.
                std::fflush(stdout);
                std::fwrite(r.err.data(), 1, r.err.size(), stderr);
            }
            status = std::max(status, r.status);
            r = FileResult{};
        }
    });
    worker();
    for (std::thread& t : pool)
        t.join();
    // The printer alone writes status, so it is read only after this join.
    printer.join();
    return status;
}

} // namespace vextil::cli
