/*
 * Builds two kinds of benchmark input as text. The first is declaration suites: each file is a
 * fixed block template stamped with a running number and followed by data dictionary variables.
 * The second is a host configuration in JSON, made by extending the embedded default configuration
 * with generated typedefs, typedef groups and variables. Block numbers and DD_var numbers both run
 * on across files, so every name is unique over the whole suite. The same counts given to
 * generateHostConfig produce exactly the DD_var names the suite declares.
 */
#include "ItfDeclarationSuite.h"

#include "KsCHostConfig.h"

#include <nlohmann/json.hpp>

#include <string_view>

namespace {

// "@" stands for the block's number.
constexpr std::string_view kBlock = R"(SMB_INFO(MIN = -100, MAX = 100, SCALE = LSB_1) sint16 g_level@;
uint8 g_table@[4] = {1, 2, 3, 4};
SMB_INFO(LSB = "1, 2, 3, 4", OFFSET = "0, 0, 0, 0") sint32 g_matrix@[2][2] = {{1, 2}, {3, 4}};
SMB_INFO(VAR_CLASS = MacroVar) sint16 LIMIT@ = 100;
sint16 *g_pointer@;
float32 g_ratio@ = 0.5;
DEFINE_ITERATION_CONTEXT(NAME = ic@, SLICE = 0:15)
sint16 compute@(sint16 value, uint8 *bytes, float32 gains[4]);
SMB_INFO(FCN_CLASS = StdFunction, SMB_KIND = SMB_FUNCTION, IsRootInterface = TRUE)
sint16 compute@(SMB_INFO(MIN = 0, MAX = 10) sint16 value, uint8 *bytes, float32 gains[4])
{
    sint16 i;
    SMB_INFO(LSB = 0.25, OFFSET = 0) sint32 sum = 0;
    uint8 window[3] = {1, 2, 3};
    sint16 grid[2][2];
}
SMB_INFO(FCN_CLASS = StaticFunction) void helper@() { sint16 x; }
)";

// Copies the pattern and puts the digits in place of each '@'; for example "g_level@;" with digits
// "12" becomes "g_level12;". The reserve is only a size hint that leaves room for eight
// substitutions.
std::string numbered(std::string_view pattern, const std::string& digits) {
    std::string text;
    text.reserve(pattern.size() + 8 * digits.size());
    for (char c : pattern) {
        if (c == '@')
            text += digits;
        else
            text += c;
    }
    return text;
}

} // namespace

std::vector<ItfGeneratedFile> generateDeclarationSuite(int files, int blocksPerFile,
                                                       int ddPerBlock) {
    std::vector<ItfGeneratedFile> suite;
    // Neither counter restarts per file. With 2 files of 3 blocks and 1 variable per block, the
    // blocks are numbered 0 to 5 and the variables DD_var0 to DD_var5.
    int number = 0;
    int dd = 0;
    for (int f = 0; f < files; ++f) {
        ItfGeneratedFile file{"unit" + std::to_string(f) + ".itf", {}};
        for (int b = 0; b < blocksPerFile; ++b) {
            file.text += numbered(kBlock, std::to_string(number++));
            for (int d = 0; d < ddPerBlock; ++d)
                file.text += "sint16 DD_var" + std::to_string(dd++) + ";\n";
        }
        suite.push_back(std::move(file));
    }
    return suite;
}

std::string generateHostConfig(int typedefs, int ddVariables, int typedefGroups) {
    using nlohmann::json;
    // The pointer is overwritten on every match, so if several data dictionary entries are named
    // "Pool" the last one receives the additions.
    json document = json::parse(KsCHostConfig::embeddedDefaultText());
    json* pool = nullptr;
    for (json& object : document["dataDictionary"])
        if (object["name"] == "Pool")
            pool = &object;
    json bulk = json::array();
    for (int i = 0; i < typedefs; ++i)
        bulk.push_back({{"name", "tdef_" + std::to_string(i)},
                        {"kind", "typedef"},
                        {"baseType", 3},
                        {"type", "int16"}});
    json variables = json::array();
    for (int i = 0; i < ddVariables; ++i)
        variables.push_back({{"name", "DD_var" + std::to_string(i)},
                             {"kind", "variable"},
                             {"type", "sint16"},
                             {"class", "GlobalVar"}});
    // Every child named "Typedefs" gets its own copy of the Bulk group and of all the
    // single-typedef groups.
    for (json& child : (*pool)["children"]) {
        if (child["name"] != "Typedefs")
            continue;
        child["children"].push_back(
            {{"name", "Bulk"}, {"kind", "typedefGroup"}, {"children", bulk}});
        // Each group_<i> holds exactly one typedef gtdef_<i>; a count of 3 adds group_0 to group_2
        // as siblings of Bulk.
        for (int i = 0; i < typedefGroups; ++i) {
            json only = {{"name", "gtdef_" + std::to_string(i)},
                         {"kind", "typedef"},
                         {"baseType", 3},
                         {"type", "int16"}};
            child["children"].push_back({{"name", "group_" + std::to_string(i)},
                                         {"kind", "typedefGroup"},
                                         {"children", json::array({only})}});
        }
    }
    (*pool)["children"].push_back({{"name", "Variables"}, {"children", variables}});
    // dump() without arguments writes compact JSON with no indentation.
    return document.dump();
}
