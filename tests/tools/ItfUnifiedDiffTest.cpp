// The check mode's diff: shortest edit scripts and the unified format people read.
#include "ItfUnifiedDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// "a\nb\n" from {"a", "b"}: most cases are easier to read as lists of lines.
std::string lines(const std::vector<std::string>& list) {
    // Each line gets its own newline, so an empty list gives the empty text and no text built here
    // ends without one; the case about a missing final newline spells its texts out instead.
    std::string text;
    for (const std::string& line : list)
        text += line + "\n";
    return text;
}

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> list;
    for (int i = from; i <= to; ++i)
        list.push_back("line " + std::to_string(i));
    return list;
}

// One row of the table below; context defaults to three lines, the count the case names assume
// unless a row gives its own.
struct HunkCase {
    const char* name;
    std::string oldText;
    std::string newText;
    std::string hunks; // the diff without its two header lines; empty: no diff at all
    std::size_t context = 3;
};

TEST(ItfUnifiedDiffTest, HunkHeadersAndShapes) {
    std::vector<std::string> fifthChanged = numbered(1, 9);
    fifthChanged[4] = "line five";
    std::vector<std::string> sixApart = numbered(1, 12);
    sixApart[1] = "x"; // line 2
    sixApart[8] = "y"; // line 9: six unchanged lines between, contexts touch
    std::vector<std::string> sevenApart = numbered(1, 13);
    sevenApart[1] = "x"; // line 2
    sevenApart[9] = "y"; // line 10: seven unchanged lines between, two hunks
    const HunkCase cases[] = {
        {"both empty", "", "", ""},
        {"equal", "a\nb\n", "a\nb\n", ""},
        {"one changed line with three lines of context", lines(numbered(1, 9)), lines(fifthChanged),
         "@@ -2,7 +2,7 @@\n line 2\n line 3\n line 4\n-line 5\n+line five\n line 6\n line 7\n"
         " line 8\n"},
        {"no context", "a\nb\nc\n", "a\nB\nc\n", "@@ -2 +2 @@\n-b\n+B\n", 0},
        {"into an empty text", "", "a\nb\n", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
        {"everything removed", "a\n", "", "@@ -1 +0,0 @@\n-a\n"},
        {"added at the start", "b\nc\n", "a\nb\nc\n", "@@ -1,2 +1,3 @@\n+a\n b\n c\n"},
        {"removed at the end", lines(numbered(1, 6)), lines(numbered(1, 5)),
         "@@ -3,4 +3,3 @@\n line 3\n line 4\n line 5\n-line 6\n"},
        {"added after the first of many", lines(numbered(1, 8)),
         "line 1\nnew\n" + lines(numbered(2, 8)),
         "@@ -1,4 +1,5 @@\n line 1\n+new\n line 2\n line 3\n line 4\n"},
        {"newline added at the end", "a\nb", "a\nb\n",
         "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
        {"contexts that touch make one hunk", lines(numbered(1, 12)), lines(sixApart),
         "@@ -1,12 +1,12 @@\n line 1\n-line 2\n+x\n line 3\n line 4\n line 5\n line 6\n"
         " line 7\n line 8\n-line 9\n+y\n line 10\n line 11\n line 12\n"},
        {"one more line apart makes two", lines(numbered(1, 13)), lines(sevenApart),
         "@@ -1,5 +1,5 @@\n line 1\n-line 2\n+x\n line 3\n line 4\n line 5\n"
         "@@ -7,7 +7,7 @@\n line 7\n line 8\n line 9\n-line 10\n+y\n line 11\n line 12\n"
         " line 13\n"},
    };
    // A case with no hunks must give the empty string without the two header lines; otherwise the
    // headers carry the two names passed here.
    for (const HunkCase& c : cases) {
        std::string diff =
            itfUnifiedDiff(c.oldText, c.newText, "s/expected/messages.txt", "actual", c.context);
        EXPECT_EQ(diff,
                  c.hunks.empty() ? "" : "--- s/expected/messages.txt\n+++ actual\n" + c.hunks)
            << c.name;
    }
}

// Longest common subsequence by the textbook table: the reference for the edit count.
std::size_t lcsLength(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // t[i][j] is the common length of the first i lines of a and the first j of b, and row and
    // column 0 stay zero; its space grows with the product of the sizes, so it serves only the
    // short random lists.
    std::vector<std::vector<std::size_t>> t(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j)
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
    return t[a.size()][b.size()];
}

// Few distinct lines make many equal lines and many equally short scripts: the cases where a
// wrong diagonal or an off-by-one in the middle point shows.
TEST(ItfUnifiedDiffTest, ScriptsAreValidAndShortestOnRandomTexts) {
    // A fixed seed gives the same 3000 rounds on every run, so a failing round number reproduces.
    std::mt19937 random(20240611);
    for (int round = 0; round < 3000; ++round) {
        // One to four distinct letters and 0 to 24 lines per text, so empty texts and long runs of
        // equal lines both occur.
        int alphabet = 1 + int(random() % 4);
        auto make = [&] {
            std::vector<std::string> list(random() % 25);
            for (std::string& line : list)
                line = std::string(1, char('a' + random() % alphabet));
            return list;
        };
        std::vector<std::string> a = make(), b = make();
        std::vector<ItfDiffEdit> edits = itfLineDiff(lines(a), lines(b));

        std::vector<std::string> rebuiltOld, rebuiltNew;
        std::size_t changes = 0;
        // Edits must walk both texts in order: each one's oldLine and newLine equal the lines
        // consumed so far on that side.
        std::size_t nextOld = 0, nextNew = 0;
        for (const ItfDiffEdit& e : edits) {
            ASSERT_EQ(e.oldLine, nextOld) << "round " << round;
            ASSERT_EQ(e.newLine, nextNew) << "round " << round;
            // Keep and Remove consume an old line, Keep and Add a new one.
            if (e.kind != ItfDiffEdit::Kind::Add) {
                ASSERT_LT(e.oldLine, a.size());
                rebuiltOld.push_back(a[nextOld++]);
            }
            if (e.kind != ItfDiffEdit::Kind::Remove) {
                ASSERT_LT(e.newLine, b.size());
                rebuiltNew.push_back(b[nextNew++]);
            }
            // A Keep must pair equal lines; each other edit counts as one change.
            if (e.kind == ItfDiffEdit::Kind::Keep)
                ASSERT_EQ(a[e.oldLine], b[e.newLine]) << "round " << round;
            else
                ++changes;
        }
        // Rebuilding the whole of both texts shows no line was skipped or used twice.
        ASSERT_EQ(rebuiltOld, a) << "round " << round;
        ASSERT_EQ(rebuiltNew, b) << "round " << round;
        // A shortest script keeps a longest common subsequence and changes the rest: for a = {a,
        // b} and b = {b, a} the common length is 1, so 2 + 2 - 2 = 2 changes.
        ASSERT_EQ(changes, a.size() + b.size() - 2 * lcsLength(a, b)) << "round " << round;
    }
}

TEST(ItfUnifiedDiffTest, LargeTextsWithScatteredChanges) {
    // Both halves of the linear-space search get real work; the table method would need
    // 400 million cells here.
    std::vector<std::string> a = numbered(1, 20000), b = a;
    // Indices 0, 97, ..., 19982 change: 207 lines, each one Remove and one Add.
    for (std::size_t i = 0; i < b.size(); i += 97)
        b[i] = "changed " + std::to_string(i);
    // Index 5000 is not a multiple of 97, so the insertion lands between unchanged lines and adds
    // one Add with no Remove.
    b.insert(b.begin() + 5000, "inserted");
    std::vector<ItfDiffEdit> edits = itfLineDiff(lines(a), lines(b));
    std::size_t removed = 0, added = 0;
    for (const ItfDiffEdit& e : edits) {
        removed += e.kind == ItfDiffEdit::Kind::Remove;
        added += e.kind == ItfDiffEdit::Kind::Add;
    }
    // The ceiling of 20000 / 97: (20000 + 96) / 97 = 207.
    std::size_t changedLines = (a.size() + 96) / 97;
    EXPECT_EQ(removed, changedLines);
    EXPECT_EQ(added, changedLines + 1);
}

} // namespace
