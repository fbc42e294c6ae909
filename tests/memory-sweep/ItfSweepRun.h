// One whole run of the module as the host makes it, over the sweep's suite, with what it left
// behind: whether anything escaped into the host, the result, the messages and the blocks of
// the module's controller that did not come back.
#pragma once

#include "ItfFailingNew.h"
#include "KsCHostConfig.h"
#include "KsCHostMemController.h"
#include "KsCHostMessageServer.h"

#include <cstddef>
#include <optional>
#include <vector>

struct ItfSweepOutcome {
    // The host's new of the module's factory succeeded (its block is the controller's first).
    bool factoryMade = false;
    // getICodeTest handed out the real control object.
    bool controlMade = false;
    // An exception left getICodeTest, init, run or exit.
    bool escaped = false;
    bool init = false;
    bool run = false;
    bool exit = false;
    std::vector<KsCHostMessage> messages;
    // The controller's blocks still out once the host has deleted the factory.
    std::size_t liveBlocks = 0;
    // The global heap while it was armed (nothing when the run was not asked to arm it).
    ItfNewCount heap;
};

struct ItfSweepSettings {
    // With a value, the global heap is armed (itfArmNewFailure) from the factory's creation to
    // its deletion, the host's own set-up left out.
    std::optional<std::size_t> failNewAt;
    // Every allocation after that one fails too.
    bool failNewFromThenOn = false;
    // False: no tree is kept from the check to the translation, every file is parsed again.
    bool keepTrees = true;
};

// Runs the module over the current directory with `memory` as the module's controller and a
// fresh code model of `config`. The model's listing is made afterwards, so that a model that
// a failed run left half-made is read once.
ItfSweepOutcome itfSweepRun(const KsCHostConfig& config, KsCHostMemController& memory,
                            const ItfSweepSettings& settings);
