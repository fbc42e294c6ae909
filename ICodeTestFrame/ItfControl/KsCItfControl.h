// The real control object: owns one instance of every server of the module, wires them to each
// other and to the host in a fixed order, and finishes them in a fixed order.
#pragma once

#include "ItfControl/KsCItfControlIF.h"
#include "ItfBase/KsCItfMemory.h"
#include "ItfInput/KsCItfInput.h"

class KsCItfInput;
class KsCItfFactory;
class KsCItfICodeGenerator;
class KsCItfMessages;
class KsCItfVariableServer;
class KsCItfDataTypeServer;
class KsCItfFileServer;
class KsCItfFunctionServer;
class KsCItfSymbolClassServer;
class KsCItfICodeFactory;
class KsCItfTypeNameRegistry;
class KsCItfExprLocationDB;
class KsCItfSrcRefServer;
class KsCItfIterationContextServer;
class KsCItfAdditionalInfoEvaluator;
class KsCItfApplication;
class KsCItfParseSession;

class KsCItfControl : public KsCItfControlIF, public KsCItfObject {
public:
    using KsCItfObject::operator new;
    using KsCItfObject::operator delete;

    KsCItfControl();
    // Finishes and deletes whatever a failed or missing exit left alive.
    ~KsCItfControl() override;

    bool init(KS_ICodeFactoryContainer* container, KS_ExprDescrComponent* exprDescr,
              KsCCodeViewData* codeViewData, KS_ExprDescrTupelServer* tupelServer,
              KS_Options* options) override;
    bool exit() override;
    bool run() override;

protected:
    // Server fields in the order of creation and of exit. Servers of components that are not
    // part of the module yet stay null and are skipped.
    KsCItfInput* input_ = nullptr;
    KsCItfFactory* factory_ = nullptr;
    KsCItfICodeGenerator* iCodeGenerator_ = nullptr;
    KsCItfMessages* messages_ = nullptr;
    KsCItfVariableServer* variableServer_ = nullptr;
    KsCItfDataTypeServer* dataTypeServer_ = nullptr;
    KsCItfFileServer* fileServer_ = nullptr;
    KsCItfFunctionServer* functionServer_ = nullptr;
    KsCItfSymbolClassServer* symbolClassServer_ = nullptr;
    KsCItfICodeFactory* iCodeFactory_ = nullptr;
    KsCItfTypeNameRegistry* typeNameRegistry_ = nullptr;
    KsCItfExprLocationDB* exprLocationDB_ = nullptr;
    KsCItfSrcRefServer* srcRefServer_ = nullptr;
    KsCItfIterationContextServer* iterationContextServer_ = nullptr;
    KsCItfAdditionalInfoEvaluator* additionalInfoEvaluator_ = nullptr;
    KS_Options* options_ = nullptr;

private:
    bool initServers(KS_ICodeFactoryContainer* container, KS_ExprDescrComponent* exprDescr,
                     KsCCodeViewData* codeViewData, KS_ExprDescrTupelServer* tupelServer);
    bool runTests();
public:
    // The syntax trees a run keeps from the first parse to the translation, in bytes of nodes,
    // positions and token texts (about 64 per byte of test file, so a suite of 64 KiB is parsed
    // once); beyond, files are checked without a tree first and parsed for their translation.
    // A check costs about a third of a parse, a kept tree its bytes until the end of the run.
    static constexpr std::size_t kKeptTreeBytes = 4 * 1024 * 1024;
    void setKeptTreeBytes(std::size_t bytes) { keptTreeBytes_ = bytes; }

private:
    // Deletes every server without finishing it: the fallback of a failed construction or exit.
    void releaseServers();
    // The host's switch for the HTML dumps of a run (type names, syntax trees).
    bool dumpWanted() const;
    // Writes the syntax trees of a run as HTML pages, "ItfApplication.html" the first.
    void dumpApplication(KsCItfApplication* application);
    // Parse every file, then translate: all trees at once, dumped, or one at a time.
    bool parseAllAndGenerate(KsCItfParseSession& session, const KsCItfInputFileList& files);
    bool parseEachAndGenerate(KsCItfParseSession& session, const KsCItfInputFileList& files);
    std::size_t keptTreeBytes_ = kKeptTreeBytes;
};
