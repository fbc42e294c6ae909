#include "KsCHostICodePrinter.h"
#include "KsCHostCodeModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The listings and reports of the suites pin every kind of declaration, file, shape, scaling,
// range and mark; a macro's definition and comment come from the host alone (the module gives
// none): here.
TEST(KsCHostICodePrinterTest, AMacroShowsItsDefinition) {
    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
    KsCIcFileId* file = nullptr;
    model.getApplServer()->demandCgOwnedCFile(model.getApplServer()->demandUserSubAppl(),
                                              KsCCIdentifier("f"), nullptr, file);
    file->getFile()->getStt()->getSymbolTable()->addMember(
        model.getMacro()->create("LIMIT", 0, "(100)", "why", model.dataTypeServer().find("sint16"),
                                 nullptr, nullptr, nullptr));
    EXPECT_EQ(KsCHostICodePrinter::listing(model),
              "file f.c\n  sint16 LIMIT;  /* macro, class -, scaling -, flags 0x0, definition "
              "\"(100)\", comment \"why\" */\n");
    nlohmann::json document = nlohmann::json::parse(KsCHostICodePrinter::json(model));
    EXPECT_EQ(document.at("files").at(0).at("symbols").at(0).at("definition"), "(100)");
}

} // namespace
