// The statement entry no test file reaches: a generic loop without its context. What each
// statement builds, and what a failing loop leaves behind, is pinned by the statements suite
// (tests/e2e/statements) and its report and by the user guide's error suites.
#include "ItfICodeFactoryFixture.h"
#include "KsCHostStatement.h"
#include "KsCHostStatementTable.h"

#include <gmock/gmock.h>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class KsCItfICodeFactoryStatementTest : public ItfICodeFactoryTest {
protected:
    void SetUp() override {
        f = function("f", "StdFunction", {});
        body = f->getBodySTT();
    }
    static const KsCHostStatementTable* table(KsCCodeStmTable* stt) {
        return dynamic_cast<const KsCHostStatementTable*>(stt);
    }
    static std::vector<const KsCHostStatement*> statements(KsCCodeStmTable* stt) {
        std::vector<const KsCHostStatement*> out;
        for (const KsCHostStatement* s = table(stt)->firstStatement(); s; s = s->next())
            out.push_back(s);
        return out;
    }

    KsCParamSymbol* f = nullptr;
    KsCCodeStmTable* body = nullptr;
};

TEST_F(KsCItfICodeFactoryStatementTest, AGenericLoopWithoutAContextIsAnInternalError) {
    KsCCodeStmTable* loopBody = nullptr;
    EXPECT_FALSE(icf.createGenericLoopStatement(body, nullptr, nullptr, position, loopBody));
    EXPECT_THAT(texts(), ElementsAre("Internal error. Error code: KsCItfICodeFactory 143. Contact "
                                     "Zandor's technical support team."));
    EXPECT_THAT(statements(body), IsEmpty());
}

} // namespace
