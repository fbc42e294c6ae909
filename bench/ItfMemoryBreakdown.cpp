// `itf-bench --memory-breakdown DIR`: one whole run over the test files of DIR, and where its
// memory went: the module's objects by kind, the rest of the module, and the host's heap (the
// code model's objects and the texts they hold).
#include "ItfBase/KsCItfMemoryStats.h"
#include "ItfControl/KsCItfControl.h"
#include "KsCHostCodeModel.h"
#include "KsCHostConfig.h"
#include "KsCHostMemController.h"
#include "KsCHostMessageServer.h"
#include "KsCHostOptions.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <new>

namespace {

// Heap blocks taken through operator new while counting is on: the host's objects and every
// std::string's storage. The module's own blocks come from the memory controller, not here.
bool counting = false;
// Measured in malloc_usable_size, which can exceed the requested size, so these figures include
// allocator rounding.
std::size_t heapLive = 0;
std::size_t heapPeak = 0;
std::size_t heapBlocks = 0;

// A request of zero bytes asks malloc for 1, so operator new still returns a distinct non-null
// block. A failure throws bad_alloc, as operator new must.
void* counted(std::size_t size) {
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    if (counting) {
        heapLive += malloc_usable_size(block);
        heapPeak = std::max(heapPeak, heapLive);
        ++heapBlocks;
    }
    return block;
}

// Subtracts only while counting is on. The clamp at zero covers blocks allocated before counting
// began but freed during it; for example, live 100 minus a freed block of 128 gives 0, not a
// wrap-around.
void uncounted(void* block) noexcept {
    if (block && counting) {
        std::size_t size = malloc_usable_size(block);
        heapLive = heapLive > size ? heapLive - size : 0;
    }
    std::free(block);
}

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

// These replace the global operators for the whole itf-bench program. Every allocation therefore
// passes through counted(), but it is recorded only while the flag is set.
void* operator new(std::size_t size) {
    return counted(size);
}
void* operator new[](std::size_t size) {
    return counted(size);
}
void operator delete(void* block) noexcept {
    uncounted(block);
}
void operator delete[](void* block) noexcept {
    uncounted(block);
}
// The sized forms ignore the size passed in and use the usable size, like the unsized ones.
void operator delete(void* block, std::size_t) noexcept {
    uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    uncounted(block);
}

// Sums the sizes of the .itf files in the directory; errors land in ec instead of throwing.
int memoryBreakdown(const char* directory) {
    std::error_code ec;
    std::size_t inputBytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ec))
        if (entry.path().extension() == ".itf")
            inputBytes += entry.file_size(ec);
    // Stops on an unreadable directory or an empty input. This also keeps inputBytes from being
    // zero where it later divides the per-byte columns.
    if (ec || inputBytes == 0) {
        std::fprintf(stderr, "itf-bench: no test files in %s\n", directory);
        return 1;
    }
    const auto previous = std::filesystem::current_path();
    // The run works on the current directory, so the process switches to the given directory and
    // restores the previous one afterwards.
    std::filesystem::current_path(directory);
    const KsCHostConfig config = KsCHostConfig::embeddedDefault();
    KsCHostMemController memory;
    pKSMemory = &memory;
    KsCHostMessageServer::setScannerOutput(nullptr);
    KsCHostMessageServer::instance().clear();
    // Clears the per-kind counters so the table reflects this run alone.
    itf::resetMemoryStats();
    bool ok = false;
    {
        counting = true;
        KsCHostCodeModel model(config);
        KsCHostOptions options;
        KsCItfControl control;
        ok = control.init(model.container(), model.exprDescrComponent(), model.codeViewData(),
                          model.tupelServer(), &options) &&
             control.run();
        ok = control.exit() && ok;
        counting = false;
    }
    pKSMemory = nullptr;
    std::filesystem::current_path(previous);
    if (!ok) {
        std::fprintf(stderr, "itf-bench: the run over %s failed\n", directory);
        return 1;
    }

    std::printf("memory of one run over %s (%.2f MB of test files)\n", directory,
                static_cast<double>(inputBytes) / 1e6);
    std::printf("%-22s %12s %10s %10s %12s\n", "kind", "objects", "peak MiB", "B/object",
                "B/input B");
    // Per-kind peaks can be reached at different moments, so their sum may exceed the module peak;
    // rest is then clamped to 0.
    std::size_t counted = 0;
    for (int k = 0; k < static_cast<int>(itf::MemoryKind::Count); ++k) {
        auto kind = static_cast<itf::MemoryKind>(k);
        const itf::MemoryUse& use = itf::memoryUse(kind);
        counted += use.peakBytes;
        // The bytes-per-object column shows 0 for kinds with no objects instead of dividing by
        // zero.
        std::printf("%-22s %12zu %10.1f %10.1f %12.1f\n", itf::memoryKindName(kind), use.objects,
                    mib(use.peakBytes),
                    use.objects ? static_cast<double>(use.peakBytes) / use.objects : 0.0,
                    static_cast<double>(use.peakBytes) / inputBytes);
    }
    std::size_t modulePeak = memory.peakBytes();
    std::size_t rest = modulePeak > counted ? modulePeak - counted : 0;
    std::printf("%-22s %12zu %10.1f %10s %12.1f\n", "module, other", memory.totalBlocks(),
                mib(rest), "", static_cast<double>(rest) / inputBytes);
    std::printf("%-22s %12s %10.1f %10s %12.1f\n", "module peak", "", mib(modulePeak), "",
                static_cast<double>(modulePeak) / inputBytes);
    std::printf("%-22s %12zu %10.1f %10.1f %12.1f\n", "host heap peak", heapBlocks,
                mib(heapPeak), heapBlocks ? static_cast<double>(heapPeak) / heapBlocks : 0.0,
                static_cast<double>(heapPeak) / inputBytes);
    std::printf("(\"module, other\": blocks of the servers' tables and the arena's unused tails; "
                "its objects column counts every block the module took. \"host heap\": the code "
                "model's objects and all std::string storage, module texts included.)\n");
    return 0;
}
