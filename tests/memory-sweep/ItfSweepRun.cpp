#include "ItfSweepRun.h"

#include "ItfControl/KsCItfControl.h"
#include "ItfSrcRef/KsCItfParseInfo.h"
#include "KsCHostCodeModel.h"
#include "KsCHostICodePrinter.h"
#include "KsCHostOptions.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// The host's calls into the module; false when an exception came out of one of them.
bool drive(KsCIvToCvTestFactory& factory, KsCHostCodeModel& model, KsCHostOptions& options,
           bool keepTrees, ItfSweepOutcome& outcome) {
    try {
        KsCItfControlIF* control = factory.getICodeTest();
        // Not the real control object when it could not be made.
        auto* real = dynamic_cast<KsCItfControl*>(control);
        outcome.controlMade = real != nullptr;
        if (real && !keepTrees)
            real->setKeptTreeBytes(0);
        outcome.init = control->init(model.container(), model.exprDescrComponent(),
                                     model.codeViewData(), model.tupelServer(), &options);
        outcome.run = outcome.init && control->run();
        outcome.exit = control->exit();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

ItfSweepOutcome itfSweepRun(const KsCHostConfig& config, KsCHostMemController& memory,
                            const ItfSweepSettings& settings) {
    ItfSweepOutcome outcome;
    KsCHostMessageServer::instance().clear();
    // The scanner's pass-through of comment bodies is not wanted here.
    KsCHostMessageServer::setScannerOutput(nullptr);
    pKSMemory = &memory;
    {
        KsCHostCodeModel model(config);
        KsCHostOptions options;
        if (settings.failNewAt)
            itfArmNewFailure(*settings.failNewAt, settings.failNewFromThenOn);
        KsCIvToCvTestFactory* factory = nullptr;
        try {
            factory = new KsCIvToCvTestFactory(&options);
        } catch (const std::bad_alloc&) {
            // The host's own new: the module has not been reached yet.
        }
        outcome.factoryMade = factory != nullptr;
        if (factory) {
            outcome.escaped = !drive(*factory, model, options, settings.keepTrees, outcome);
            delete factory;
        }
        if (settings.failNewAt)
            outcome.heap = itfDisarmNewFailure();
        EXPECT_EQ(theParseInfo, nullptr);
        KsCHostICodePrinter::listing(model);
    }
    pKSMemory = nullptr;
    outcome.messages = KsCHostMessageServer::instance().messages();
    KsCHostMessageServer::instance().clear();
    outcome.liveBlocks = memory.liveBlocks();
    return outcome;
}
