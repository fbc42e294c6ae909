// Memory exhaustion at every allocation of a small run, in turn: the module's controller
// refuses its k-th block, or the global heap (the host's code model, the host's strings, the
// module's standard containers) its k-th allocation, for k from 1 to the number a run with
// plenty of memory makes. Whatever fails, the host gets a false run with one internal error,
// no exception, and every block of the module back.
#include "ItfSweepRun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

// A controller whose k-th request (1-based) fails: only that one, or it and every later one;
// with k 0 none fails.
class FailingMemory : public KsCHostMemController {
public:
    enum class Mode { Once, FromThenOn };
    FailingMemory(std::size_t failAt, Mode mode) : failAt_(failAt), mode_(mode) {}
    void* allocMemBlock(std::size_t size) override {
        ++requests_;
        if (failAt_ != 0 && (mode_ == Mode::Once ? requests_ == failAt_ : requests_ >= failAt_)) {
            failed_ = true;
            return nullptr;
        }
        return KsCHostMemController::allocMemBlock(size);
    }
    std::size_t requests() const { return requests_; }
    bool failed() const { return failed_; }

private:
    std::size_t failAt_;
    Mode mode_;
    std::size_t requests_ = 0;
    bool failed_ = false;
};

// Changes into a folder for the scope, and back on every way out.
class CurrentPath {
public:
    explicit CurrentPath(const std::filesystem::path& path) { std::filesystem::current_path(path); }
    ~CurrentPath() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
};

// Whether the message is the internal error of a site that turns exhausted memory into one
// (the factory making the control object, the control object's init and its run), or the
// parser's own report of stacks it could not grow, at the place of the file where it stopped.
bool isExhaustionMessage(const KsCHostMessage& message) {
    if (message.number == 38000)
        return message.text.starts_with("ICode test frame error: Syntax error in file ") &&
               message.text.ends_with(": Not enough space for parser stacks");
    for (const char* site : {"KsCIvToCvTestFactory 100", "KsCItfControl 101", "KsCItfControl 102"})
        if (message.number == 10007 && message.text == std::string("Internal error. Error code: ") +
                                                           site +
                                                           ". Contact Zandor's technical support team.")
            return true;
    return false;
}

// What is wrong with a run in which an allocation failed; empty when nothing is. Either the
// host's own new of the factory failed and the module was never reached, or the run is false,
// every block came back and the internal error of the module's was said once, or, when the
// message server has no memory left to take it either (`heard` false), not at all. Exit
// succeeds unless the control object itself could not be made: the factory then hands out one
// that fails every operation.
std::string deviation(const ItfSweepOutcome& run, bool heard) {
    std::string wrong;
    if (run.escaped)
        wrong += " an exception escaped into the host;";
    if (run.liveBlocks != 0)
        wrong += " " + std::to_string(run.liveBlocks) + " blocks not back;";
    if (!run.factoryMade)
        return run.messages.empty() ? wrong : wrong + " messages without a module;";
    if (run.run)
        wrong += " the run succeeded;";
    // A file parsed again for its translation that meets the parser's report adds the run's
    // internal error for a second parse that failed.
    const bool secondParse =
        run.messages.size() == 2 && run.messages[0].number == 38000 &&
        run.messages[1].text == "Internal error. Error code: KsCItfControl 104. Contact Zandor's "
                                "technical support team.";
    if (run.messages.size() != (heard ? 1u : 0u) && !secondParse)
        wrong += " " + std::to_string(run.messages.size()) + " messages;";
    for (const KsCHostMessage& message : run.messages)
        if (!isExhaustionMessage(message) && !(secondParse && &message == &run.messages[1]))
            wrong += " message " + std::to_string(message.number) + " \"" + message.text + "\";";
    if (run.exit != run.controlMade)
        wrong += run.exit ? " exit succeeded without a control object;" : " exit failed;";
    return wrong;
}

// What is wrong with a run that should be as clean as with plenty of memory: one without a
// failure, or one whose failed allocation had a way on without the memory (a nothrow form).
std::string deviationFromClean(const ItfSweepOutcome& run) {
    if (run.factoryMade && !run.escaped && run.run && run.exit && run.messages.empty() &&
        run.liveBlocks == 0)
        return {};
    return " not a clean run" +
           (run.messages.empty() ? std::string() : ": \"" + run.messages[0].text + "\"") + ";";
}

// What fails: the module's controller, its k-th block alone or from the k-th on, or the
// global heap, its k-th allocation alone or from the k-th on.
enum class Failing { BlockOnce, BlocksFromThenOn, HeapOnce, HeapFromThenOn };

struct SweepCase {
    const char* name;
    Failing failing;
    // False: every file is parsed a second time for its translation.
    bool keepTrees;
};

// gtest names the case by it instead of dumping its bytes.
void PrintTo(const SweepCase& sweep, std::ostream* out) {
    *out << sweep.name;
}

// The suite runs clean, so the message server records nothing before the failure: when only
// the k-th allocation fails, the server's recording of the internal error never is that one.
// When the heap fails for good, the server cannot record it either.
const SweepCase kSweeps[] = {
    {"BlocksFromThenOn", Failing::BlocksFromThenOn, true},
    {"BlockOnce", Failing::BlockOnce, true},
    {"BlockOnceParsedAgain", Failing::BlockOnce, false},
    {"HeapOnce", Failing::HeapOnce, true},
    {"HeapOnceParsedAgain", Failing::HeapOnce, false},
    {"HeapFromThenOn", Failing::HeapFromThenOn, true},
};

class KsCItfMemorySweepTest : public ::testing::TestWithParam<SweepCase> {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(KsCHostConfig::load(suite / "host.json", config, error)) << error;
    }

    bool heap() const {
        return GetParam().failing == Failing::HeapOnce ||
               GetParam().failing == Failing::HeapFromThenOn;
    }

    // One run with allocation k failing (0: none), checked; the run's allocations are counted
    // by the controller or the heap, whichever fails.
    std::size_t runFailing(std::size_t k) {
        ItfSweepSettings settings;
        settings.keepTrees = GetParam().keepTrees;
        if (heap())
            settings.failNewAt = k;
        settings.failNewFromThenOn = GetParam().failing == Failing::HeapFromThenOn;
        const auto mode = GetParam().failing == Failing::BlockOnce
                              ? FailingMemory::Mode::Once
                              : FailingMemory::Mode::FromThenOn;
        FailingMemory memory(heap() || k == 0 ? 0 : k, mode);
        ItfSweepOutcome run = itfSweepRun(config, memory, settings);
        const bool failed = heap() ? run.heap.failed : memory.failed();
        std::string wrong;
        if (k == 0)
            wrong = deviationFromClean(run);
        else if (!failed)
            wrong = " never reached;";
        else if (GetParam().failing == Failing::HeapOnce && run.heap.failedNothrow)
            wrong = deviationFromClean(run);
        else
            wrong = deviation(run, GetParam().failing != Failing::HeapFromThenOn);
        if (!wrong.empty() && ++deviations_ <= 20)
            report_ += "\n  allocation " + std::to_string(k) + ":" + wrong;
        return heap() ? run.heap.allocations : memory.requests();
    }

    static inline const std::filesystem::path suite = ITF_SWEEP_SUITE;
    static inline KsCHostConfig config;
    CurrentPath inside{suite};
    std::size_t deviations_ = 0;
    std::string report_;
};

TEST_P(KsCItfMemorySweepTest, EveryAllocationOfASmallRunFailsInTurn) {
    // The first run of the process sets up what the library keeps for good; the second, clean,
    // counts the allocations that every later run makes in the same order.
    runFailing(0);
    const std::size_t n = runFailing(0);
    ASSERT_EQ(deviations_, 0u) << report_;
    ASSERT_GT(n, 100u);
    for (std::size_t k = 1; k <= n; ++k)
        runFailing(k);
    std::printf("[ sweep    ] %s: %zu allocations, each failed in turn\n", GetParam().name, n);
    EXPECT_EQ(deviations_, 0u) << report_;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, KsCItfMemorySweepTest, ::testing::ValuesIn(kSweeps),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
