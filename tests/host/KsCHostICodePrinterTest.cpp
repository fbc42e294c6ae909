#include "KsCHostICodePrinter.h"
#include "KsCHostCodeModel.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace {

// One symbol of `type` initialised with `values` in a file of its own: its listing line.
class KsCHostICodePrinterLineTest : public ::testing::Test {
protected:
    std::string line(const char* typeName, std::vector<double> values = {},
                     const char* name = "v") {
        KsCIcFileId* file = nullptr;
        model.getApplServer()->demandCgOwnedCFile(model.getApplServer()->demandUserSubAppl(),
                                                  KsCCIdentifier("f"), nullptr, file);
        KsCSymbolTable* table = file->getFile()->getStt()->getSymbolTable();
        while (!table->getMembers().empty())
            table->removeMember(table->getMembers().back());
        KS_DataType* type = model.dataTypeServer().find(typeName);
        EXPECT_NE(type, nullptr) << typeName;
        KsCUnparamSymbol* symbol =
            values.empty() ? model.getVariable()->create(name, 0, type, nullptr, nullptr, nullptr)
                           : model.getVariable()->createAndInitVector(
                                 name, 0, type, nullptr, nullptr, values.data(),
                                 static_cast<int>(values.size()), nullptr);
        table->addMember(symbol);
        std::string text = KsCHostICodePrinter::listing(model);
        std::size_t start = text.find('\n') + 3;
        return text.substr(start, text.find("  /*", start) - start);
    }

    KsCHostCodeModel model{KsCHostConfig::embeddedDefault()};
};

TEST_F(KsCHostICodePrinterLineTest, AnEmptyModelPrintsNothing) {
    EXPECT_EQ(KsCHostICodePrinter::listing(model), "");
    EXPECT_EQ(KsCHostICodePrinter::json(model), "{\n  \"files\": []\n}");
}

// The listings of the suites pin every kind of declaration, file, shape, scaling, range and mark;
// a macro's definition and comment come from the host alone (the module gives none): here.
TEST_F(KsCHostICodePrinterLineTest, AMacroShowsItsDefinition) {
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

TEST_F(KsCHostICodePrinterLineTest, DeclaratorsAreWrittenAsInC) {
    struct Case {
        const char* type;
        const char* line;
    } cases[] = {
        {"sint16", "sint16 v;"},
        {"unsigned long", "unsigned long v;"},
        {"sint16*", "sint16 *v;"},
        {"sint16**", "sint16 **v;"},
        {"sint16[4]", "sint16 v[4];"},
        {"sint16[2][3]", "sint16 v[2][3];"},
        {"sint16*[4]", "sint16 *v[4];"},
        {"sint16[4]*", "sint16 (*v)[4];"},
        {"sint16[2][3]*", "sint16 (*v)[2][3];"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(line(c.type), c.line) << c.type;
}

TEST_F(KsCHostICodePrinterLineTest, NumbersAreTheShortestTextThatReadsBack) {
    struct Case {
        double value;
        const char* text;
        const char* json; // where the JSON's spelling differs
    } cases[] = {
        {0, "0", "0"},
        // "-0" would read back as the integer 0: the JSON keeps the sign in a floating value.
        {-0.0, "-0", "-0.0"},
        {100, "100", "100"},
        {-2.5, "-2.5", "-2.5"},
        {0.1, "0.1", "0.1"},
        {1.0 / 3, "0.3333333333333333", "0.3333333333333333"},
        {1e-05, "1e-05", "1e-05"},
        {3.0517578125e-05, "3.0517578125e-05", "3.0517578125e-05"},
        {1e21, "1e+21", "1e+21"},
        {123456789012, "123456789012", "123456789012"},
        {9007199254740993.0, "9007199254740992", "9007199254740992"},
        {123456789012345678901.0, "123456789012345683968", "1.2345678901234568e+20"},
        {-4611686018427387904.0, "-4611686018427387904", "-4611686018427387904"},
        {18446744073709549568.0, "18446744073709549568", "18446744073709549568"},
        {18446744073709551616.0, "18446744073709551616", "1.8446744073709552e+19"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(line("float64[1]", {c.value}), std::string("float64 v[1] = {") + c.text + "};")
            << c.text;
        // The JSON gives the same number (an integer beyond 64 bits as a floating value), and
        // it reads back as the same value, sign included.
        std::string json = KsCHostICodePrinter::json(model);
        EXPECT_NE(json.find("\"init\": [\n" + std::string(12, ' ') + c.json + "\n"),
                  std::string::npos)
            << json;
        double back = nlohmann::json::parse(json)["files"][0]["symbols"][0]["init"][0];
        EXPECT_EQ(back, c.value) << c.text;
        EXPECT_EQ(std::signbit(back), std::signbit(c.value)) << c.text;
    }
}

// JSON has no number for an infinity or a NaN: both views spell them alike, the JSON as a
// string, never as null, which would read as a value that is not there.
TEST_F(KsCHostICodePrinterLineTest, ValuesWithoutAJsonNumberAreSpelledAsInTheListing) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        const char* text;
    } cases[] = {{kInf, "inf"}, {-kInf, "-inf"}, {nan, "nan"}, {-nan, "-nan"}};
    for (const Case& c : cases) {
        EXPECT_EQ(line("float64[2]", {c.value, 1}),
                  std::string("float64 v[2] = {") + c.text + ", 1};");
        auto parsed = nlohmann::json::parse(KsCHostICodePrinter::json(model));
        EXPECT_EQ(parsed["files"][0]["symbols"][0]["init"], nlohmann::json::array({c.text, 1}));
    }
}

TEST_F(KsCHostICodePrinterLineTest, MatricesAreInitialisedRowByRow) {
    EXPECT_EQ(line("sint8[2][3]", {1, 2, 3, 4, 5, 6}), "sint8 v[2][3] = {{1, 2, 3}, {4, 5, 6}};");
    EXPECT_EQ(line("sint8[3]", {7, 8, 9}), "sint8 v[3] = {7, 8, 9};");
    EXPECT_EQ(line("sint8", {-1}), "sint8 v = -1;");
}

// Names are bytes: control characters are escaped, bytes beyond ASCII are read as Latin-1 and
// written as UTF-8, so the text is valid JSON whatever a test file holds.
TEST_F(KsCHostICodePrinterLineTest, JsonTextIsValidWhateverTheNames) {
    line("sint16", {}, "a\"b\\c\x01\t\n\x7f\xe4\xff");
    std::string json = KsCHostICodePrinter::json(model);
    EXPECT_NE(json.find("\"name\": \"a\\\"b\\\\c\\u0001\\t\\n\x7f\xc3\xa4\xc3\xbf\""),
              std::string::npos)
        << json;
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded());
    EXPECT_EQ(parsed["files"][0]["symbols"][0]["name"], "a\"b\\c\x01\t\n\x7f\xc3\xa4\xc3\xbf");
}

} // namespace
