// The text form of parsed trees: long chains and shared objects. Which child stands in which
// slot is pinned by the golden of grammar.trees (tests/data/grammar), quoting and the level
// written on lines deeper than 100 by the suites scanner and tree-depth.
#include "ItfParseFixture.h"
#include "KsCHostTreeText.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace {

class KsCItfTreeTextTest : public ItfParseTest {};

// Reads the text as it arrives, piece by piece, without keeping it: the levels of the lines
// that name `node`, and the sizes of the pieces.
class LevelSink : public KsCHostTextSink {
public:
    explicit LevelSink(std::string node) : node_(std::move(node)) {}

    void write(std::string_view text) override {
        ++pieces;
        largestPiece = std::max(largestPiece, text.size());
        total += text.size();
        for (char c : text) {
            if (c != '\n') {
                line_ += c;
                continue;
            }
            if (line_.find(node_) != std::string::npos)
                levels.push_back(levelOf(line_));
            line_.clear();
        }
    }

    std::vector<long> levels;
    std::size_t pieces = 0;
    std::size_t largestPiece = 0;
    std::size_t total = 0;

private:
    static long levelOf(const std::string& line) {
        std::size_t indent = line.find_first_not_of(' ');
        if (indent < line.size() && line[indent] == '[')
            return std::stol(line.substr(indent + 1));
        return static_cast<long>(indent / 2);
    }

    std::string node_;
    std::string line_;
};

// The left operand of a sum is the sum before it: a chain of n terms is n - 1 levels deep.
TEST_F(KsCItfTreeTextTest, AChainOfAHundredThousandTermsIsWrittenToItsLastLevel) {
    constexpr int kTerms = 100000;
    std::string source = "int f() {\n x = y";
    for (int i = 1; i < kTerms; ++i)
        source += " + y";
    source += ";\n}";
    KsCItfTranslationUnit* unit = parse(source);
    ASSERT_NE(unit, nullptr);
    LevelSink sink("AdditiveExpression: KsCItfAdditiveExpression_AddOp");
    KsCHostTreeText::write(unit, "TranslationUnit", sink);
    ASSERT_EQ(sink.levels.size(), static_cast<std::size_t>(kTerms - 1));
    for (std::size_t i = 1; i < sink.levels.size(); ++i)
        ASSERT_EQ(sink.levels[i], sink.levels[0] + static_cast<long>(i)) << i;
    // Handed on as it is drawn, not kept whole until the end.
    EXPECT_GT(sink.pieces, 1u);
    EXPECT_LE(sink.largestPiece, sink.total / 4);
}

// A dumpable written by hand, for shapes no parse makes: shared objects, cycles, a place of
// its own, and a first "Line" that is no number.
class HandMadeObject : public KS_Dumpable {
public:
    explicit HandMadeObject(std::string className) : className_(std::move(className)) {}

    KS_Dump* dumpContents(KS_Dump* dump, bool) override {
        dumpStart(dump, className_.c_str());
        dump->writeHeadline(1, "Headline", "");
        if (!lineText_.empty())
            dump->addProperty("Line", ZnCXString(lineText_), false);
        if (line_ != 0) {
            dump->addProperty("Line", line_);
            dump->addProperty("Column", column_);
            dump->addProperty("Token", ZnCXString("tok\"en"), false);
        }
        for (const auto& [role, object] : links_)
            dump->addProperty(ZnCXString(role), object, true);
        dump->addProperty("Count", 3);
        dumpFinish(dump);
        return nullptr;
    }

    void place(int line, int column) {
        line_ = line;
        column_ = column;
    }
    void placeAsText(std::string line) { lineText_ = std::move(line); }
    void link(std::string role, KS_Dumpable* object) {
        links_.emplace_back(std::move(role), object);
    }

private:
    std::string className_;
    int line_ = 0;
    int column_ = 0;
    std::string lineText_;
    std::vector<std::pair<std::string, KS_Dumpable*>> links_;
};

TEST(KsCHostTreeTextTest, SharedObjectsAndCyclesAreShownOnceAndPlacesOnlyFromNumbers) {
    HandMadeObject root("Root"), shared("Shared"), unnamed(""), unplaced("Unplaced");
    root.place(7, 3);
    root.link("Left", &shared);
    root.link("Right", &shared);
    root.link("Missing", nullptr);
    shared.link("Back", &root);
    shared.link("Next", &unnamed);
    unnamed.link("Last", &unplaced);
    unplaced.placeAsText("seven");
    unplaced.place(9, 9);
    std::string text;
    KsCHostTreeText::write(&root, "Top", text);
    EXPECT_EQ(text, "Top: Root 7:3 \"tok\\\"en\"\n"
                    "  Line = 7\n"
                    "  Column = 3\n"
                    "  Token = \"tok\\\"en\"\n"
                    "  Left: Shared\n"
                    "    Back: Root (shown above)\n"
                    "    Next: Headline\n"
                    "      Last: Unplaced\n"
                    "        Line = \"seven\"\n"
                    "        Line = 9\n"
                    "        Column = 9\n"
                    "        Token = \"tok\\\"en\"\n"
                    "        Count = 3\n"
                    "      Count = 3\n"
                    "    Count = 3\n"
                    "  Right: Shared (shown above)\n"
                    "  Missing: null\n"
                    "  Count = 3\n");
}
} // namespace
