/*
 * Checks the text, number, severity and heading of each kind of report, and that positioned
 * reports also register a source reference with the host. The fixture links the source-reference
 * server to the host's before setting up the reporter, which needs both that server and the node
 * factory; teardown shuts the factory and server down before the base class.
 */
#include "ItfMessages/KsCItfMessages.h"
#include "ItfFactory/KsCItfFactory.h"
#include "ItfSrcRef/KsCItfSrcRef.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfTestSupport.h"
#include "KsCHostSrcRefServer.h"

#include <string>

namespace {

class KsCItfMessagesTest : public ItfHostTest {
protected:
    void SetUp() override {
        ItfHostTest::SetUp();
        srcRefServer.init(&hostSrcRefs);
        reporter.init(&srcRefServer, &factory);
    }
    void TearDown() override {
        factory.exit();
        srcRefServer.exit();
        ItfHostTest::TearDown();
    }
    // Builds a source reference for a test position; the factory is passed to the setters that
    // take text.
    KsCItfSrcRef* position(const char* file, int line, int column, const char* token) {
        KsCItfSrcRef* p = factory.createSrcRef();
        p->setFileName(file, factory);
        p->setLine(line);
        p->setColumn(column);
        p->setToken(token, factory);
        return p;
    }

    KsCHostSrcRefServer hostSrcRefs;
    KsCItfSrcRefServer srcRefServer;
    KsCItfFactory factory;
    KsCItfMessages reporter;
};

TEST_F(KsCItfMessagesTest, SyntaxErrorReadsAsTheCatalogueSays) {
    reporter.reportSyntaxError("abc", 12, 5, "T");
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].number, 38000);
    EXPECT_EQ(messages()[0].severity, 2);
    EXPECT_EQ(messages()[0].heading, "ICode Test Frame Messages");
    EXPECT_EQ(messages()[0].text, "ICode test frame error: Syntax error in file abc, line 12, "
                                  "column 5: T");
    // The syntax error's position is recorded and made a host reference.
    ASSERT_EQ(hostSrcRefs.size(), 1u);
    EXPECT_EQ(hostSrcRefs[0].cause(), "Module abc, Line 12, Column 5, Token T");
}

// With the internal information shown, the debug report names the line that reported, not the
// reporter's declaration; without it, nothing reaches standard error.
TEST_F(KsCItfMessagesTest, DebugReportNamesTheCallersLine) {
    KsCHostMessageServer::setShowInternalInfo(true);
    testing::internal::CaptureStderr();
    // One more than this line is the line of the call below, which the report must name; the
    // report must begin with "Debug report: " and end with this file and that line.
    const int line = __LINE__ + 1;
    reportInternalError("KsCItfControl", 7);
    std::string report = testing::internal::GetCapturedStderr();
    // The flag is global; it is turned off here so the second report below runs without it.
    KsCHostMessageServer::setShowInternalInfo(false);
    EXPECT_EQ(report.rfind("Debug report: ", 0), 0u) << report;
    std::string tail =
        "KsCItfMessagesTest.cpp(" + std::to_string(line) + "): internal error, site 7\n";
    EXPECT_TRUE(report.ends_with(tail)) << report;
    EXPECT_EQ(messages().size(), 1u);

    testing::internal::CaptureStderr();
    reportInternalError("KsCItfControl", 8);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(KsCItfMessagesTest, PositionedFormats) {
    KsCItfSrcRef* p = position("mod", 3, 10, "foo");
    reporter.reportWarning(p, "W");
    reporter.reportTraversalError(p, "E");
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0].number, 38001);
    EXPECT_EQ(messages()[0].severity, 1);
    EXPECT_EQ(messages()[0].text, "ICode test frame warning: File mod, line 3, column 10: W");
    EXPECT_EQ(messages()[1].text, "ICode test frame error: Error traversing syntax tree in file "
                                  "mod, line 3, column 10: E");
    // One reference per positioned report, the second from the traversal error, carrying the token
    // given to position().
    ASSERT_EQ(hostSrcRefs.size(), 2u);
    EXPECT_EQ(hostSrcRefs[1].cause(), "Module mod, Line 3, Column 10, Token foo");
}

TEST_F(KsCItfMessagesTest, TextLongerThanTheSharedBufferIsCutAtItsEnd) {
    std::string longText(40000, 'x');
    // With a null position the text has no file or position part, only the error prefix and the
    // text.
    reporter.reportError(nullptr, ZnCXString(longText));
    ASSERT_EQ(messages().size(), 1u);
    const std::string& text = messages()[0].text;
    // The host's buffer holds 16 384 bytes, the terminating zero included.
    EXPECT_EQ(text.size(), 16383u);
    EXPECT_EQ(text.rfind("ICode test frame error: xxx", 0), 0u);
}

} // namespace
