#include "ItfLspRunner.h"

#include "ItfRunSession.h"
#include "ItfSuites.h"
#include "KsCHostCodeModel.h"

#include <atomic>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ok = static_cast<bool>(in) || in.eof();
    return text.str();
}

// A fresh empty folder for one run's copy, removed with everything in it when the run is over.
class ScratchFolder {
public:
    bool make(std::string& error) {
        static std::atomic<unsigned> counter{0};
        std::error_code ec;
        fs::path base = fs::temp_directory_path(ec);
        if (ec)
            base = "/tmp";
        path_ = base / ("itf-lsp-" + std::to_string(::getpid()) + "-" +
                        std::to_string(counter.fetch_add(1)));
        fs::remove_all(path_, ec);
        if (!fs::create_directories(path_, ec)) {
            error = "cannot make the folder " + path_.string() + ": " + ec.message();
            path_.clear();
            return false;
        }
        return true;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path_.empty())
            fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace

ItfLspRunner::ItfLspRunner(const ItfLspDocuments& documents, Finished finished, bool threaded,
                           Clock::duration debounce)
    : documents_(documents), finished_(std::move(finished)), threaded_(threaded),
      debounce_(debounce) {
    if (threaded_)
        worker_ = std::thread([this] { work(); });
}

ItfLspRunner::~ItfLspRunner() {
    stop();
}

void ItfLspRunner::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void ItfLspRunner::schedule(const fs::path& folder, bool debounce) {
    std::uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        generation = ++generations_[folder];
        if (threaded_) {
            // A change to a folder at rest is run at once. Changes that come while the folder
            // is being run, or already wait, are gathered: the last one wins, and its time
            // replaces the earlier one's.
            bool busy = running_ == folder || pending_.count(folder);
            pending_[folder] = {Clock::now() + (debounce && busy ? debounce_ : Clock::duration()),
                                generation};
        }
    }
    if (threaded_)
        wake_.notify_all();
    else
        runNow(folder, generation);
}

std::shared_ptr<const ItfLspRun> ItfLspRunner::latest(const fs::path& folder) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = latest_.find(folder);
    return found == latest_.end() ? nullptr : found->second;
}

void ItfLspRunner::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        auto next = pending_.begin();
        for (auto i = pending_.begin(); i != pending_.end(); ++i)
            if (i->second.due < next->second.due)
                next = i;
        if (next == pending_.end()) {
            wake_.wait(lock);
            continue;
        }
        if (Clock::now() < next->second.due) {
            wake_.wait_until(lock, next->second.due);
            continue;
        }
        fs::path folder = next->first;
        std::uint64_t generation = next->second.generation;
        pending_.erase(next);
        running_ = folder;
        lock.unlock();
        runNow(folder, generation);
        lock.lock();
    }
}

void ItfLspRunner::runNow(const fs::path& folder, std::uint64_t generation) {
    std::shared_ptr<ItfLspRun> run = runSuite(folder, documents_.inFolder(folder));
#if defined(__GLIBC__)
    // A run frees what its code model and trees took; handing those pages back keeps a server
    // that runs for a whole working day from growing with the heap's fragments.
    malloc_trim(0);
#endif
    run->generation = generation;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The folder is at rest again before its result is told: a change that comes in answer
        // to it is run at once.
        running_.clear();
        // A change that came while the suite ran has made this result obsolete.
        if (generations_[folder] != generation)
            return;
        latest_[folder] = run;
    }
    if (finished_)
        finished_(run);
}

std::shared_ptr<ItfLspRun> ItfLspRunner::runSuite(const fs::path& folder,
                                                  const std::vector<ItfLspDocument>& open) {
    auto run = std::make_shared<ItfLspRun>();
    run->folder = folder;
    std::error_code ec;
    for (fs::directory_iterator entry(folder, ec), end; !ec && entry != end; entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        std::error_code typeError;
        if (!isTestFileName(name) || !entry->is_regular_file(typeError))
            continue;
        bool ok = false;
        std::string text = readFile(entry->path(), ok);
        if (ok)
            run->files[name] = std::make_shared<const ItfLspSource>(text);
    }
    // Open documents count as the editor holds them, whether on disk or not (yet, or any more).
    for (const ItfLspDocument& document : open) {
        std::string name = document.path.filename().string();
        if (isTestFileName(name))
            run->files[name] = document.source;
    }

    std::optional<KsCHostConfig> config;
    ItfRunSettings settings;
    std::string shown = folder.string();
    if (!loadSuiteHost(folder, shown, config, run->failure) ||
        !applySuiteOptions(folder, shown, settings, run->failure))
        return run;
    if (!config)
        config = KsCHostConfig::embeddedDefault();
    run->host = itfLspHostNames(*config);

    ScratchFolder copy;
    if (!copy.make(run->failure))
        return run;
    for (const auto& [name, source] : run->files) {
        std::ofstream out(copy.path() / name, std::ios::binary);
        out << source->text();
        if (!out) {
            run->failure = "cannot write " + (copy.path() / name).string();
            return run;
        }
    }
    settings.withModel = [&run](const ItfSuiteRun&, const KsCHostCodeModel& model) {
        run->index(model);
    };
    ItfSuiteRun result;
    if (!runItf(copy.path(), *config, settings, result, run->failure))
        return run;
    run->messages = std::move(result.messages);
    return run;
}
