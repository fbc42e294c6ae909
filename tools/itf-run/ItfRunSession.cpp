#include "ItfRunSession.h"

#include "ItfControl/KsCItfControlIF.h"
#include "KsCHostCodeModel.h"
#include "KsCHostICodePrinter.h"
#include "KsCHostMemController.h"
#include "KsCHostOptions.h"
#include "KsCHostTreeText.h"

#include <algorithm>

#include <system_error>

namespace {

// The module only sees the current directory; every run leaves it as it found it.
class DirectoryScope {
public:
    bool enter(const std::filesystem::path& directory, std::string& error) {
        std::error_code ec;
        previous_ = std::filesystem::current_path(ec);
        if (!ec)
            std::filesystem::current_path(directory, ec);
        if (ec) {
            error = "cannot enter " + directory.string() + ": " + ec.message();
            return false;
        }
        entered_ = true;
        return true;
    }
    ~DirectoryScope() {
        std::error_code ec;
        if (entered_)
            std::filesystem::current_path(previous_, ec);
    }

private:
    std::filesystem::path previous_;
    bool entered_ = false;
};

// The text sink is process-wide in the dump library; only this run's dump may fill it. The
// text goes to the settings' writer as it is drawn, or else into the run's result.
class TreeTextScope : public KsCHostTextSink {
public:
    TreeTextScope(const ItfRunSettings& settings, std::string& kept)
        : writer_(settings.writeTreeText), kept_(kept) {
        if (settings.treeText)
            KsCHostTreeText::setSink(this);
    }
    ~TreeTextScope() override { KsCHostTreeText::setSink(nullptr); }
    TreeTextScope(const TreeTextScope&) = delete;
    TreeTextScope& operator=(const TreeTextScope&) = delete;

    void write(std::string_view text) override {
        if (writer_)
            writer_(text);
        else
            kept_.append(text);
    }

private:
    const std::function<void(std::string_view)>& writer_;
    std::string& kept_;
};

// The names the module takes as test files, for the summary and for turning the base names of
// its messages back into paths.
std::vector<std::string> testFilesHere() {
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator entry(".", ec), end; !ec && entry != end;
         entry.increment(ec)) {
        std::string name = entry->path().filename().string();
        std::error_code typeError;
        if (name.size() >= 3 && name.compare(name.size() - 3, 3, "itf") == 0 &&
            entry->is_regular_file(typeError))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The memory controller is process-wide for the module; it must outlive every block.
class MemoryScope {
public:
    explicit MemoryScope(KsCHostMemController& memory) { pKSMemory = &memory; }
    ~MemoryScope() { pKSMemory = nullptr; }
    MemoryScope(const MemoryScope&) = delete;
    MemoryScope& operator=(const MemoryScope&) = delete;
};

} // namespace

bool runItf(const std::filesystem::path& directory, const KsCHostConfig& config,
            const ItfRunSettings& settings, ItfSuiteRun& result, std::string& error) {
    result = ItfSuiteRun{};
    DirectoryScope where;
    if (!where.enter(directory, error))
        return false;

    result.testFiles = testFilesHere();
    KsCHostOptions options;
    options.enableICodeTest = !settings.disable;
    options.defaultOperationLevel = settings.defaultLevel;
    options.dumpTree = settings.dumpTree || settings.treeText;
    TreeTextScope treeText(settings, result.treeText);
    KsCHostMessageServer& server = KsCHostMessageServer::instance();
    server.clear();
    KsCHostMessageServer::setShowInternalInfo(settings.showInternalInfo);
    // Bytes the scanner passes through carry no meaning and must not mix with the output.
    KsCHostMessageServer::setScannerOutput(nullptr);

    KsCHostMemController memory;
    memory.setLimit(settings.memoryLimit);
    {
        MemoryScope installed(memory);
        KsCHostCodeModel model(KsCHostCodeModel::Borrowed{config});
        auto* factory = new KsCIvToCvTestFactory(&options);
        KsCItfControlIF* control = factory->getICodeTest();
        result.outcome.init = control->init(model.container(), model.exprDescrComponent(),
                                            model.codeViewData(), model.tupelServer(), &options);
        result.outcome.run = result.outcome.init && control->run();
        result.outcome.exit = control->exit();
        delete factory;

        result.messages = server.messages();
        result.functions = model.codeBlockDB().functions().size();
        if (settings.wantListing)
            result.listing = KsCHostICodePrinter::listing(model);
        if (settings.withModel)
            settings.withModel(result, model);
    }
    server.clear();
    result.leakedBlocks = memory.liveBlocks();
    result.leakedBytes = memory.liveBytes();
    return true;
}
