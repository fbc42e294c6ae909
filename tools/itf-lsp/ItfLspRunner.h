// Runs the suite of a folder again after its documents change: on a worker thread of its own,
// so that reading requests never waits for a run, over a temporary copy of the folder in which
// the open documents' texts stand in for the files. Changes are debounced per folder (a folder
// at rest is run at once, changes that come while it runs are gathered into one run after
// them), and a run whose folder changed again while it ran is dropped as obsolete.
#pragma once

#include "ItfLspDocuments.h"
#include "ItfLspIndex.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class ItfLspRunner {
public:
    using Clock = std::chrono::steady_clock;
    // Called on the worker thread with each run that is not obsolete.
    using Finished = std::function<void(const std::shared_ptr<const ItfLspRun>&)>;

    // Without `threaded`, schedule() runs the suite at once on the caller's thread (fuzzing).
    ItfLspRunner(const ItfLspDocuments& documents, Finished finished, bool threaded,
                 Clock::duration debounce = std::chrono::milliseconds(200));
    ~ItfLspRunner();
    ItfLspRunner(const ItfLspRunner&) = delete;
    ItfLspRunner& operator=(const ItfLspRunner&) = delete;

    // The folder's documents changed: it is run again, at once when it is at rest or without
    // `debounce`, else the debounce time after the last change; any unfinished run of it is
    // obsolete.
    void schedule(const std::filesystem::path& folder, bool debounce);
    // The last run of `folder` that finished; null before the first.
    std::shared_ptr<const ItfLspRun> latest(const std::filesystem::path& folder) const;
    // Ends the worker after the run it is making, if any.
    void stop();

    // One run of the suite of `folder` with the open documents' texts, as the worker makes it.
    static std::shared_ptr<ItfLspRun> runSuite(const std::filesystem::path& folder,
                                               const std::vector<ItfLspDocument>& open);

private:
    struct Pending {
        Clock::time_point due;
        std::uint64_t generation = 0;
    };
    void work();
    void runNow(const std::filesystem::path& folder, std::uint64_t generation);

    const ItfLspDocuments& documents_;
    Finished finished_;
    bool threaded_;
    Clock::duration debounce_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::map<std::filesystem::path, std::uint64_t> generations_; // of each folder's last change
    std::map<std::filesystem::path, Pending> pending_;
    std::filesystem::path running_; // the folder the worker is running, empty between runs
    std::map<std::filesystem::path, std::shared_ptr<const ItfLspRun>> latest_;
    std::thread worker_;
};
