/*
 * Tests that the application server gives each module name its own code-generator-owned C file in
 * the user sub-application. Odd names, including an empty one and non-ASCII bytes, each get a file
 * with that base name, and asking again returns the same file.
 */
#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

class KsCHostFilesTest : public ::testing::Test {
protected:
    KsCIcFileId* demand(const char* module) {
        KsCIcFileId* file = nullptr;
        EXPECT_TRUE(files.demandCgOwnedCFile(files.demandUserSubAppl(), KsCCIdentifier(module),
                                             nullptr, file))
            << module;
        return file;
    }

    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
    KsCHostApplicationServer& files = model.applicationServer();
};

// A module is named after its test file, whatever the file is called; one name, one file.
TEST_F(KsCHostFilesTest, AnyModuleNameHasAFileOfItsOwn) {
    std::vector<KsCIcFileId*> made;
    for (const char* name : {"", "1st", "a-b", "a.c", "a b", "\xc3\xa4", "a_b"}) {
        KsCIcFileId* file = nullptr;
        EXPECT_TRUE(files.demandCgOwnedCFile(files.demandUserSubAppl(), KsCCIdentifier(name),
                                             nullptr, file))
            << name;
        ASSERT_NE(file, nullptr) << name;
        EXPECT_EQ(file->getFile()->getBaseName(), name);
        EXPECT_EQ(demand(name), file) << name;
        made.push_back(file);
    }
    // Sorting brings equal pointers together, so std::unique returning end proves all seven files
    // differ.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
}

} // namespace
