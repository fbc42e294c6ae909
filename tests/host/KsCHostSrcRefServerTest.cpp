#include "KsCHostSrcRefServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Causes are kept as what differs from the one before: each reads back whole, whether it
// shares all, part or none of its predecessor, opens a group or a text chunk, or outgrows one.
TEST(KsCHostSrcRefServerTest, EveryCauseReadsBackAsItWasSet) {
    std::vector<std::string> causes = {
        "Module a, Line 1, Column 2, Token x",  "Module a, Line 1, Column 2, Token x",
        "Module a, Line 1, Column 2",           "",
        "Module a, Line 1, Column 2, Token xy", std::string(70000, 'z'),
        std::string(69999, 'z') + "y"};
    for (int i = 0; i < 5000; ++i)
        causes.push_back("Module m" + std::to_string(i / 700) + ", Line " + std::to_string(i) +
                         ", Column " + std::to_string(i % 13) + ", Token t");
    KsCHostSrcRefServer server;
    for (const std::string& cause : causes)
        static_cast<KsCHostSrcRef*>(server.getSrcRef())->setCause(ZnCXString(cause));
    ASSERT_EQ(server.size(), causes.size());
    for (std::size_t i = 0; i < causes.size(); ++i)
        ASSERT_EQ(server[i].cause(), causes[i]) << i;
}

} // namespace
