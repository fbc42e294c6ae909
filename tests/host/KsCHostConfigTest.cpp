/*
 * Pins how KsCHostConfig::parse reads a JSON configuration: which documents it refuses and with
 * what one-line message, what values it reads from those it takes, and how data dictionary paths
 * resolve in a code model built from one. The helpers start from the embedded default and add only
 * the entry under test, so each case writes a single variable, typedef or scaling. Every refusal
 * case is parsed with the default reader argument and again with Reader::Reference, and both
 * results must agree. The value cases run both readers explicitly, with and without a leading byte
 * order mark.
 */
#include "KsCHostConfig.h"
#include "ItfHostInterface/KS_DataDictionary.h"
#include "KsCHostCodeModel.h"
#include "KsCHostTestConfig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace {

// The embedded default with these children of /V added.
std::string vars(const std::string& children) {
    // children is spliced into V's children array as written, so a caller giving several entries
    // separates them with commas itself.
    return withDefault(R"({"dataDictionary": [{"name": "V", "children": [)" + children + "]}]}");
}
// The embedded default with the variable /V/DD_a of these members added.
std::string var(const std::string& members) {
    // members follows the kind directly, so it must neither begin nor end with a comma; messages
    // then name the variable /V/DD_a.
    return vars(R"({"name": "DD_a", "kind": "variable", )" + members + "}");
}
// The embedded default with the typedef /T of these members added.
std::string typedefT(const std::string& members) {
    // The same pattern for a top-level typedef, which messages name /T.
    return withDefault(R"({"dataDictionary": [{"name": "T", "kind": "typedef", )" + members +
                       "}]}");
}
// DD_a with these members beside scalings of one to six values (the default's replaced).
std::string shaped(const std::string& members) {
    // NUMBER gives one value as a plain number, and ONE to SIX give that many values in arrays, so
    // a case picks its count by key. DD_a already has the class GlobalVar, which leaves only type,
    // shape and scaling to members.
    return withDefault(
        R"({"dataDictionary": [{"name": "V", "children": [{"name": "DD_a", "kind": "variable", )"
        R"("class": "GlobalVar", )" +
        members + R"(}]}], "scalings": [{"key": "NUMBER", "lsb": 0.5, "offset": 0},
        {"key": "ONE", "lsb": [0.5], "offset": [1]}, {"key": "TWO", "lsb": [1, 2], "offset": [0, 0]},
        {"key": "THREE", "lsb": [1, 2, 4], "offset": [0, 0, 0]},
        {"key": "FOUR", "lsb": [1, 2, 4, 8], "offset": [0, 0, 0, 0]},
        {"key": "SIX", "lsb": [1, 2, 3, 4, 5, 6], "offset": [0, 0, 0, 0, 0, 0]}]})");
}
// out is reserved first because the nesting cases repeat a short text 100 000 times; the calls
// here pass 64 or kLevels.
std::string repeat(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * times);
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Every refusal is one line that says where the problem is and what it is. A key the loader does
// not know would otherwise be passed over in silence; an integer cut to its field's width would
// become another value (4294967311 the base type 15, which marks a typedef as not registered); a
// typedef's name that another type has would find that type without a word; a document nested
// 100 000 levels deep is read without recursion and walked no deeper than the dictionary's 64.
TEST(KsCHostConfigTest, RefusesWhatItCannotTakeInOneLineSayingWhereAndWhat) {
    // Type and class of a plain variable, shared by the cases that vary one further member.
    const std::string intGlobal = R"("type": "int", "class": "GlobalVar")";
    // Both bounds, 2147483647 and -2147483648, load, and one past either is refused. The message
    // ends with the value as read, so 18446744073709551616, beyond 64 bits, is reported as
    // 1.8446744073709552e+19.
    const std::string baseRange = "\"baseType\" must be an integer from -2147483648 to 2147483647";
    // 16777216 itself loads and 16777217 is refused. So are 0, -1 and any non-integral number,
    // even 2.0; -0 is reported as 0 and -0.0 as -0.0.
    const std::string widthRange = "\"width\" must be an integer from 1 to 16777216";
    // Depth of the nesting cases. A document of 100 000 unclosed [ fails at column 100001, just
    // past the last of them.
    constexpr int kLevels = 100000;
    // The cases are grouped by kind: JSON syntax, keys given twice, names given twice, names that
    // find nothing, malformed entries, unknown keys, integers out of range, scaling shapes,
    // typedef names and deep nesting. In the shape cases, a 2 x 3 matrix takes NUMBER, ONE or SIX,
    // and TWO or THREE are refused. For a vector of width 1, only one value fits, so TWO is
    // refused there too.
    struct Case {
        // Either written out or built by the helpers; some run to hundreds of thousands of
        // characters.
        std::string json;
        // Empty when the document must load.
        std::string error; // after "host configuration: "; ending in "...": how it begins
    } cases[] = {
        // What is no configuration; what is no JSON object is refused as such before any key
        // given twice.
        {"{", "line 1, column 2: not a valid JSON document: syntax error while parsing object key "
              "- unexpected end of input; expected string literal"},
        {"[]", "the document must be a JSON object"},
        {"", "the document is empty: a configuration is a JSON object, {} at least"},
        {" \n\t\r\n", "the document is empty: a configuration is a JSON object, {} at least"},
        {"{\n  \"scalings\": [\n    {\"key\": \"K\", \"lsb\": x}\n  ]\n}",
         "line 3, column 25: not a valid JSON document: syntax error while parsing value - invalid "
         "literal; last read: '\"lsb\": x'"},
        {R"({"a": 1,})", "line 1, column 9: not a valid JSON document: syntax error while parsing "
                         "object key - unexpected '}'; expected string literal"},
        {"{}\n{}", "line 2, column 1: not a valid JSON document: syntax error while parsing value "
                   "- unexpected '{'; expected end of input"},
        {"[[[", "line 1, column 4: not a valid JSON document: syntax error while parsing value - "
                "unexpected end of input; expected '[', '{', or a literal"},
        // The library's message for a number too large for a double carries no line: the
        // loader gives it.
        {"{\"scalings\": [{\"key\": \"K\",\n \"lsb\": 1e400, \"offset\": 0}]}",
         "line 2, column 13: not a valid JSON document: number overflow parsing '1e400'"},
        {"{\"a\nb\": 1}",
         "line 1, column 4: not a valid JSON document: syntax error while parsing object key - "
         "invalid string: control character U+000A (LF) must be escaped to \\\\u000A or \\\\n; "
         "last read: '\"a<U+000A>'; expected string literal"},
        {"{\"a\xff\": 1}",
         "line 1, column 4: not a valid JSON document: syntax error while parsing object key - "
         "invalid string: ill-formed UTF-8 byte; last read: '\"a\xff'; expected string literal"},
        // Where the fast reader could judge a text otherwise, the reference reader's word stands:
        // lone UTF-16 surrogates, an unescaped tab, overlong and surrogate UTF-8 forms, a byte
        // order mark anywhere but first.
        {R"({"dataDictionary": [{"name": "\ud800"}]})",
         "line 1, column 37: not a valid JSON document: syntax error while parsing value - invalid "
         "string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: "
         "'\"\\\\ud800\"'"},
        {R"({"dataDictionary": [{"name": "\udc00x"}]})",
         "line 1, column 36: not a valid JSON document: syntax error while parsing value - invalid "
         "string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF; last read: '\"\\\\udc00'"},
        {R"({"dataDictionary": [{"name": "\ud800\u0041"}]})",
         "line 1, column 42: not a valid JSON document: syntax error while parsing value - invalid "
         "string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF; last read: "
         "'\"\\\\ud800\\\\u0041'"},
        {"{\"dataDictionary\": [{\"name\": \"a\tb\"}]}",
         "line 1, column 32: not a valid JSON document: syntax error while parsing value - invalid "
         "string: control character U+0009 (HT) must be escaped to \\\\u0009 or \\\\t; last "
         "read: '\"a<U+0009>'"},
        {"{\"dataDictionary\": [{\"name\": \"\xc0\x80\"}]}",
         "line 1, column 31: not a valid JSON document: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte; last read: '\"\xc0'"},
        {"{\"dataDictionary\": [{\"name\": \"\xed\xa0\x80\"}]}",
         "line 1, column 32: not a valid JSON document: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte; last read: '\"\xed\xa0'"},
        {"{}\xef\xbb\xbf",
         "line 1, column 3: not a valid JSON document: syntax error while parsing "
         "value - invalid literal; last read: '{}\xef'; expected end of input"},
        {R"({"scalings": [], "scalings": [],})",
         "line 1, column 33: not a valid JSON document: syntax error while parsing object key - "
         "unexpected '}'; expected string literal"},
        {R"([{"scalings": [], "scalings": []}])", "the document must be a JSON object"},
        {R"({"dataDictionary": {}})", "/: \"dataDictionary\" must be an array of objects"},
        {R"({"dataDictionary": [{"kind": "object"}]})",
         "/: every data dictionary object needs a non-empty \"name\""},
        {R"({"dataDictionary": [{"name": "a/b"}]})", "/: the name \"a/b\" contains \"/\""},
        {R"({"dataDictionary": [{"name": "T", "kind": "typedef"}]})",
         "/T: a typedef needs an integer \"baseType\""},
        {R"({"dataDictionary": [{"name": "T", "kind": "folder"}]})",
         "/T: unknown \"kind\" (object, typedefGroup, typedef, variable)"},
        {R"({"dataDictionary": [{"name": "T", "children": 3}]})",
         "/T: \"children\" must be an array"},
        // A JSON object keeps one of two equal keys; the document as written is refused instead,
        // named by the keys that lead to the object, arrays passed over.
        {R"({"variableClassKeys": {"G": "GlobalVar", "G": "GlobalVar"}})",
         "variableClassKeys: the key \"G\" appears twice"},
        {R"({"scalings": [], "scalings": []})", "the key \"scalings\" appears twice"},
        {R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m", "module": "n"}]})",
         "modelSymbols: the key \"module\" appears twice"},
        {R"({"dataDictionary": [{"name": "P", "children": [{"name": "a"},
             {"name": "t", "kind": "typedef", "baseType": 1, "baseType": 2, "name": "u"}]}]})",
         "dataDictionary.children: the key \"baseType\" appears twice"},
        {R"({"functionClasses": [], "scalings": [], "scalings": [], "functionClasses": []})",
         "the key \"scalings\" appears twice"},
        // The first key given twice in document order, though its object closes last; in an
        // object of many keys too.
        {R"({"a": 1, "a": {"b": 1, "b": 2}})", "the key \"a\" appears twice"},
        {R"({"variableClassKeys": {"k": 1, "k00": 0, "k01": 0, "k02": 0, "k03": 0, "k04": 0, "k05": 0, "k06": 0, "k07": 0,
             "k08": 0, "k09": 0, "k10": 0, "k11": 0, "k12": 0, "k13": 0, "k14": 0, "k15": 0,
             "k16": 0, "k17": 0, "k15": 1, "k03": 1, "k": 2}})",
         "variableClassKeys: the key \"k15\" appears twice"},
        {"{\"key\\n\": 1, \"key\\n\": 2}", "the key \"key\\n\" appears twice"},
        // Names given twice.
        {withDefault(R"({"variableClasses": [{"name": "A", "scope": "global"},
             {"name": "B", "scope": "local"}, {"name": "A", "scope": "local"}]})"),
         "variableClasses[2]: a second class of the name \"A\""},
        {withDefault(R"({"functionClasses": [{"name": "F", "scope": "global"},
             {"name": "F", "scope": "global"}], "defaultFunctionClass": "F",
             "functionClassKeys": {}})"),
         "functionClasses[1]: a second class of the name \"F\""},
        {withDefault(R"({"scalings": [{"key": "K", "lsb": 1, "offset": 0},
             {"key": "K", "lsb": 2, "offset": 0}]})"),
         "scalings[1]: a second scaling of the key \"K\""},
        {withDefault(R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m"},
             {"name": "MDL_f", "type": "int", "module": "m"}]})"),
         "modelFunctions[1]: a second entry of the name \"MDL_f\""},
        {withDefault(R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m"},
             {"name": "s", "type": "int", "module": "n"}]})"),
         "modelSymbols[1]: a second entry of the name \"s\""},
        {vars(R"({"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar"},
             {"name": "DD_a", "kind": "variable", "type": "int", "class": "GlobalVar"})"),
         "/V/DD_a: a second data dictionary object of this path"},
        // References to what does not exist.
        {withDefault(R"({"defaultVariableClasses": {"local": "Nowhere"}})"),
         "defaultVariableClasses.local: no variable class is named \"Nowhere\""},
        {withDefault(R"({"defaultVariableClasses": {"static": "GlobalVar"}})"),
         "defaultVariableClasses.static: unknown default (global, globalInit, local, localInit, "
         "inputParameter, outputParameter)"},
        {withDefault(R"({"defaultFunctionClass": "GlobalVar"})"),
         "defaultFunctionClass: no function class is named \"GlobalVar\""},
        {withDefault(R"({"variableClassKeys": {"X": "StdFunction"}})"),
         "variableClassKeys.X: no variable class is named \"StdFunction\""},
        {withDefault(R"({"functionClassKeys": {"X": "Nothing"}})"),
         "functionClassKeys.X: no function class is named \"Nothing\""},
        {var(R"("type": "int", "class": "NoClass")"),
         "/V/DD_a: no variable class is named \"NoClass\""},
        {var(intGlobal + R"(, "scaling": "NoKey")"), "/V/DD_a: no scaling has the key \"NoKey\""},
        {var(R"("type": "sint17", "class": "GlobalVar")"), "/V/DD_a: unknown type \"sint17\""},
        {withDefault(R"({"modelFunctions": [{"name": "MDL_f", "type": "sint17", "module": "m"}]})"),
         "modelFunctions[0]: unknown type \"sint17\""},
        {withDefault(R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m",
             "class": "X"}]})"),
         "modelFunctions[0]: no function class is named \"X\""},
        {withDefault(R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m",
             "parameters": [{"name": "a", "type": "int"}, {"name": "b", "type": "nothing"}]}]})"),
         "modelFunctions[0].parameters[1]: unknown type \"nothing\""},
        {withDefault(R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m",
             "class": "StdFunction"}]})"),
         "modelSymbols[0]: no variable class is named \"StdFunction\""},
        // Malformed entries.
        {withDefault(R"({"variableClasses": [{"name": "A", "scope": "everywhere"}]})"),
         "variableClasses[0]: unknown \"scope\" \"everywhere\" (global, local, callByValue, "
         "callByReference)"},
        {withDefault(R"({"variableClasses": [{"name": "A", "scope": "global", "static": 1}]})"),
         "variableClasses[0]: \"static\" must be true or false"},
        {withDefault(R"({"variableClasses": [{"name": "A", "scope": "global", "file": "a.c"}]})"),
         "variableClasses[0]: the module \"a.c\" is no C identifier"},
        {withDefault(R"({"scalings": [{"key": "K", "lsb": 0, "offset": 0}]})"),
         "scalings[0]: an LSB of 0 maps every value to the offset"},
        {withDefault(R"({"scalings": [{"key": "K", "lsb": [1, 2], "offset": 0}]})"),
         "scalings[0]: \"lsb\" and \"offset\" must both be numbers or both arrays of one length"},
        {withDefault(R"({"scalings": [{"key": "K", "lsb": [1, 2], "offset": [0]}]})"),
         "scalings[0]: \"lsb\" and \"offset\" must both be numbers or both arrays of one length"},
        {withDefault(R"({"scalings": [{"lsb": 1, "offset": 0}]})"),
         "scalings[0]: needs a non-empty string \"key\""},
        {withDefault(R"({"modelSymbols": [{"name": "s", "type": "int"}]})"),
         "modelSymbols[0]: needs a non-empty string \"module\""},
        {withDefault(R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m",
             "parameters": []}]})"),
         "modelSymbols[0]: a model symbol has no \"parameters\""},
        {var(R"("type": "int")"), "/V/DD_a: needs a non-empty string \"class\""},
        {var(intGlobal + R"(, "rows": 2)"),
         "/V/DD_a: a matrix needs both \"rows\" and \"columns\""},
        {var(R"("type": "struct S", "class": "GlobalVar",
             "children": [{"name": "t", "kind": "typedef", "baseType": 1}])"),
         "/V/DD_a/t: the components of a variable must be variables"},
        {var(intGlobal + R"(, "children": [{"name": "c", "kind": "variable", "type": "int"}])"),
         "/V/DD_a: a variable with components needs the type \"struct <tag>\""},
        {vars(R"({"name": "DD_a", "kind": "variable", "type": "struct S", "class": "GlobalVar",
              "children": [{"name": "c", "kind": "variable", "type": "int"}]},
             {"name": "DD_b", "kind": "variable", "type": "struct S", "class": "GlobalVar",
              "children": [{"name": "c", "kind": "variable", "type": "long"}]})"),
         "/V/DD_b: \"struct S\" is defined with other components elsewhere"},
        {vars(R"({"name": "DD_a", "kind": "variable", "type": "struct S", "class": "GlobalVar",
              "children": [{"name": "c", "kind": "variable", "type": "int"}]},
             {"name": "DD_b", "kind": "variable", "type": "struct S", "class": "GlobalVar"})"),
         "/V/DD_b: a variable of type \"struct S\" needs its components as children"},
        {var(R"("type": "void", "class": "GlobalVar")"),
         "/V/DD_a: a variable cannot be of type void"},
        {typedefT(R"("baseType": 1, "type": "int9")"),
         "/T: unknown \"type\" \"int9\" (int8, uint8, int16, uint16, int32, uint32, int64, uint64, "
         "bool, float32, float64)"},
        // Unknown keys.
        {withDefault(R"({"scalngs": []})"), "the document: unknown key \"scalngs\" (known: ..."},
        {withDefault(R"({"dataDictionary": [{"name": "F", "type": "int16"}]})"),
         "/F: unknown key \"type\" (known: ..."},
        {withDefault(
             R"({"dataDictionary": [{"name": "G", "kind": "typedefGroup", "baseType": 3}]})"),
         "/G: unknown key \"baseType\" (known: ..."},
        {typedefT(R"("baseType": 3, "type": "int16", "children": [])"),
         "/T: unknown key \"children\" (known: ..."},
        // Of several, the first in key order, whether another kind knows it or none does.
        {typedefT(R"("baseType": 3, "x": 1, "children": [])"),
         "/T: unknown key \"children\" (known: name, kind, baseType, type)"},
        {typedefT(R"("baseType": 3, "ab": 1, "children": [])"),
         "/T: unknown key \"ab\" (known: ..."},
        {withDefault(R"({"dataDictionary": [{"name": "a", "": 1, "width": 2}]})"),
         "/a: unknown key \"\" (known: name, kind, children)"},
        {var(R"("type": "int", "clas": "GlobalVar")"), "/V/DD_a: unknown key \"clas\" (known: ..."},
        {withDefault(R"({"scalings": [{"key": "K", "lsb": 1, "offset": 0, "lbs": 2}]})"),
         "scalings[0]: unknown key \"lbs\" (known: ..."},
        {withDefault(R"({"variableClasses": [{"name": "A", "scope": "global", "Static": true}]})"),
         "variableClasses[0]: unknown key \"Static\" (known: name, scope, static, macro, file)"},
        {withDefault(R"({"functionClasses": [{"name": "F", "scope": "global", "module": "m"}]})"),
         "functionClasses[0]: unknown key \"module\" (known: ..."},
        {withDefault(R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m",
             "return": "int"}]})"),
         "modelFunctions[0]: unknown key \"return\" (known: ..."},
        {withDefault(R"({"modelFunctions": [{"name": "MDL_f", "type": "void", "module": "m",
             "parameters": [{"name": "a", "type": "int", "class": "InputParam"}]}]})"),
         "modelFunctions[0].parameters[0]: unknown key \"class\" (known: ..."},
        {withDefault(R"({"modelSymbols": [{"name": "s", "type": "int", "module": "m",
             "scaling": "K"}]})"),
         "modelSymbols[0]: unknown key \"scaling\" (known: ..."},
        // Integers that do not fit their field.
        {typedefT(R"("baseType": 2147483647)"), ""},
        {typedefT(R"("baseType": -2147483648)"), ""},
        {typedefT(R"("baseType": 4294967311)"), "/T: " + baseRange + ", not 4294967311"},
        {typedefT(R"("baseType": 2147483648)"), "/T: " + baseRange + ", not 2147483648"},
        {typedefT(R"("baseType": -2147483649)"), "/T: " + baseRange + ", not -2147483649"},
        {typedefT(R"("baseType": 18446744073709551615)"),
         "/T: " + baseRange + ", not 18446744073709551615"},
        {typedefT(R"("baseType": 18446744073709551616)"),
         "/T: " + baseRange + ", not 1.8446744073709552e+19"},
        {typedefT(R"("baseType": -9223372036854775809)"),
         "/T: " + baseRange + ", not -9.223372036854776e+18"},
        {typedefT(R"("baseType": 3.0)"), "/T: " + baseRange + ", not 3.0"},
        {typedefT(R"("baseType": 3.5)"), "/T: " + baseRange + ", not 3.5"},
        {typedefT(R"("baseType": 3e0)"), "/T: " + baseRange + ", not 3.0"},
        {typedefT(R"("baseType": "3")"), "/T: " + baseRange + ", not a string"},
        {typedefT(R"("baseType": true)"), "/T: " + baseRange + ", not a boolean"},
        {typedefT(R"("baseType": null)"), "/T: " + baseRange + ", not null"},
        {typedefT(R"("baseType": [3])"), "/T: " + baseRange + ", not an array"},
        {var(intGlobal + R"(, "width": 16777216)"), ""},
        {var(intGlobal + R"(, "width": 16777217)"), "/V/DD_a: " + widthRange + ", not 16777217"},
        {var(intGlobal + R"(, "width": 0)"), "/V/DD_a: " + widthRange + ", not 0"},
        {var(intGlobal + R"(, "width": -1)"), "/V/DD_a: " + widthRange + ", not -1"},
        {var(intGlobal + R"(, "width": -0)"), "/V/DD_a: " + widthRange + ", not 0"},
        {var(intGlobal + R"(, "width": -0.0)"), "/V/DD_a: " + widthRange + ", not -0.0"},
        {var(intGlobal + R"(, "width": 4294967297)"),
         "/V/DD_a: " + widthRange + ", not 4294967297"},
        {var(intGlobal + R"(, "width": 18446744073709551615)"),
         "/V/DD_a: " + widthRange + ", not 18446744073709551615"},
        {var(intGlobal + R"(, "width": 2.0)"), "/V/DD_a: " + widthRange + ", not 2.0"},
        {var(intGlobal + R"(, "rows": 2, "columns": 4294967298)"),
         "/V/DD_a: \"columns\" must be an integer from 1 to 16777216, not 4294967298"},
        {var(intGlobal + R"(, "rows": {}, "columns": 2)"),
         "/V/DD_a: \"rows\" must be an integer from 1 to 16777216, not an object"},
        // A variable's scaling holds one LSB/OFFSET for all elements or one per element, as a
        // symbol annotation must: a scalar takes 1, a vector of width N 1 or N, an R x C matrix 1
        // or R * C (neither R nor C alone); the shape is the type's, however it is written; a
        // structure is one element, each component has its own shape.
        {shaped(R"("type": "sint16", "scaling": "NUMBER")"), ""},
        {shaped(R"("type": "sint16", "scaling": "ONE")"), ""},
        {shaped(R"("type": "sint16", "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 value for a scalar, 2 given"},
        {shaped(R"("type": "sint16", "width": 3, "scaling": "NUMBER")"), ""},
        {shaped(R"("type": "sint16", "width": 3, "scaling": "ONE")"), ""},
        {shaped(R"("type": "sint16", "width": 3, "scaling": "THREE")"), ""},
        {shaped(R"("type": "sint16", "width": 3, "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 or 3 values for a vector of width 3, 2 given"},
        {shaped(R"("type": "sint16", "width": 3, "scaling": "FOUR")"),
         "/V/DD_a: the scaling \"FOUR\": 1 or 3 values for a vector of width 3, 4 given"},
        {shaped(R"("type": "sint16", "width": 1, "scaling": "ONE")"), ""},
        {shaped(R"("type": "sint16", "width": 1, "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 value for a vector of width 1, 2 given"},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 2, "scaling": "NUMBER")"), ""},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 2, "scaling": "ONE")"), ""},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 2, "scaling": "FOUR")"), ""},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 2, "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 or 4 values for a 2 x 2 matrix, 2 given"},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 2, "scaling": "THREE")"),
         "/V/DD_a: the scaling \"THREE\": 1 or 4 values for a 2 x 2 matrix, 3 given"},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 3, "scaling": "SIX")"), ""},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 3, "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 or 6 values for a 2 x 3 matrix, 2 given"},
        {shaped(R"("type": "sint16", "rows": 2, "columns": 3, "scaling": "THREE")"),
         "/V/DD_a: the scaling \"THREE\": 1 or 6 values for a 2 x 3 matrix, 3 given"},
        {shaped(R"("type": "sint16[3]", "scaling": "THREE")"), ""},
        {shaped(R"("type": "sint16[3]", "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 or 3 values for a vector of width 3, 2 given"},
        {shaped(R"("type": "sint16[2][2]", "scaling": "THREE")"),
         "/V/DD_a: the scaling \"THREE\": 1 or 4 values for a 2 x 2 matrix, 3 given"},
        {shaped(R"("type": "sint16*", "scaling": "TWO")"),
         "/V/DD_a: the scaling \"TWO\": 1 value for a scalar, 2 given"},
        {shaped(R"("type": "struct S", "scaling": "TWO", "children": [
             {"name": "c", "kind": "variable", "type": "sint16"}])"),
         "/V/DD_a: the scaling \"TWO\": 1 value for a structure, 2 given"},
        {shaped(R"("type": "struct S", "children": [
             {"name": "c", "kind": "variable", "type": "sint16", "width": 2, "scaling": "TWO"},
             {"name": "d", "kind": "variable", "type": "sint16", "width": 2, "scaling": "THREE"}])"),
         "/V/DD_a/d: the scaling \"THREE\": 1 or 2 values for a vector of width 2, 3 given"},
        // Typedefs with a type need a name of their own, and a type that is a representation.
        {withDefault(R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "A", "kind": "typedefGroup", "children": [
                 {"name": "t", "kind": "typedef", "baseType": 3, "type": "int16"}]},
             {"name": "B", "kind": "typedefGroup", "children": [
                 {"name": "t", "kind": "typedef", "baseType": 5, "type": "int32"}]}]}]})"),
         "/X/B/t: a second typedef of the name \"t\" with another type: \"int32\", where /X/A/t "
         "has \"int16\""},
        {withDefault(R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "sint16", "kind": "typedef", "baseType": 3, "type": "uint16"}]}]})"),
         "/X/sint16: a second typedef of the name \"sint16\" with another type: \"uint16\", where "
         "/Pool/Typedefs/Integer/sint16 has \"int16\""},
        {withDefault(R"({"dataDictionary": [{"name": "int", "kind": "typedef", "baseType": 3,
             "type": "int16"}]})"),
         "/int: the name \"int\" is already a type of the host"},
        {withDefault(R"({"dataDictionary": [{"name": "int16", "kind": "typedef", "baseType": 3,
             "type": "int16"}]})"),
         "/int16: the name \"int16\" is already a type of the host"},
        {withDefault(R"({"dataDictionary": [{"name": "sint16*", "kind": "typedef", "baseType": 3,
             "type": "int16"}]})"),
         "/sint16*: the name of a typedef with a type must be a C identifier, as the test files "
         "write it"},
        // One name and one type: whichever the name finds, it is the same type.
        {withDefault(R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "sint16", "kind": "typedef", "baseType": 3, "type": "int16"}]}]})"),
         ""},
        // Without a type the host does not know the typedef by its name: nothing to confuse.
        {withDefault(R"({"dataDictionary": [{"name": "X", "children": [
             {"name": "sint16", "kind": "typedef", "baseType": 15},
             {"name": "int", "kind": "typedef", "baseType": 15}]}]})"),
         ""},
        // An empty or non-string "type" used to pass as an absent one and left the typedef
        // unknown to the host, which failed the run much later.
        {typedefT(R"("baseType": 3, "type": "")"), "/T: unknown \"type\" \"\" (int8, ..."},
        {typedefT(R"("baseType": 3, "type": "Int16")"),
         "/T: unknown \"type\" \"Int16\" (int8, ..."},
        {typedefT(R"("baseType": 3, "type": " int16")"),
         "/T: unknown \"type\" \" int16\" (int8, ..."},
        {typedefT(R"("baseType": 3, "type": 16)"), "/T: \"type\" must be a string..."},
        {typedefT(R"("baseType": 3, "type": null)"), "/T: \"type\" must be a string..."},
        // Nesting 100 000 levels deep.
        {repeat("[", kLevels) + repeat("]", kLevels), "the document must be a JSON object..."},
        {repeat("{\"x\": ", kLevels) + "1" + repeat("}", kLevels),
         "the document: unknown key \"x\" (known: ..."},
        {"{\"dataDictionary\": " + repeat("[", kLevels) + repeat("]", kLevels) + "}",
         "/: a data dictionary object must be a JSON object..."},
        {"{\"dataDictionary\": [" + repeat("{\"name\": \"g\", \"children\": [", kLevels) +
             repeat("]}", kLevels) + "]}",
         repeat("/g", 64) + ": data dictionary nested deeper than 64 levels..."},
        {"{\"scalings\": [{\"key\": \"K\", \"offset\": 0, \"lsb\": " + repeat("[", kLevels) +
             repeat("]", kLevels) + "}]}",
         "scalings[0]: \"lsb\" must be a number or a non-empty array of numbers..."},
        {"{\"variableClassKeys\": {\"G\": " + repeat("{\"G\": ", kLevels) + "1" +
             repeat("}", kLevels) + "}}",
         "variableClassKeys.G: must name a class..."},
        {repeat("[", kLevels), "line 1, column 100001: not a valid JSON document: ..."},
    };
    // Each case is parsed twice into the same config, first with the default reader argument and
    // then with Reader::Reference, and the two must agree on success and on the exact message.
    for (const Case& c : cases) {
        KsCHostConfig config;
        // reference collects the second reader's message separately so it can be compared with
        // error.
        std::string error, reference;
        bool loaded = KsCHostConfig::parse(c.json, config, error);
        // loaded must be true exactly for the cases without an error. A failure prints at most 300
        // characters of the document.
        EXPECT_EQ(loaded, c.error.empty()) << c.json.substr(0, 300) << " -> " << error;
        EXPECT_EQ(
            KsCHostConfig::parse(c.json, config, reference, KsCHostJsonDocument::Reader::Reference),
            loaded);
        EXPECT_EQ(reference, error);
        if (c.error.empty())
            continue;
        std::string expected = "host configuration: " + c.error;
        // A trailing ... marks a prefix: only the first size - 3 characters must match, so "/T:
        // unknown key \"ab\" (known: ..." leaves the known list unchecked.
        if (expected.ends_with("..."))
            EXPECT_EQ(error.substr(0, expected.size() - 3),
                      expected.substr(0, expected.size() - 3));
        else
            EXPECT_EQ(error, expected);
        // The string is built with an explicit length of 3 so that the NUL is among the characters
        // searched for; a bare string literal would stop at it. No message may hold a line feed, a
        // carriage return or a NUL.
        EXPECT_EQ(error.find_first_of(std::string("\n\r\0", 3)), std::string::npos) << error;
    }
    // The lowest accepted baseType is read back from the typedef at /T, past the parse result the
    // loop already checked.
    KsCHostConfig config = parsedConfig(typedefT(R"("baseType": -2147483648)"));
    int found = config.findPath("/T");
    ASSERT_GE(found, 0);
    // -2147483648 cannot be written as a plain int literal, because 2147483648 does not fit int
    // and the minus would apply to a wider type; -2147483647 - 1 is the int minimum.
    EXPECT_EQ(config.ddObjects[found].baseType, -2147483647 - 1);
}

// Where the readers could read a value otherwise, it is read as the reference reader reads it,
// whichever reader reads it: a leading byte order mark passed over, escapes and surrogate pairs
// decoded, "-0" the integer 0 and "-0.0" a negative zero, numbers rounded as the C library
// rounds them, integers beyond 64 bits taken as doubles.
TEST(KsCHostConfigTest, ValuesAreReadAsTheReferenceReaderReadsThem) {
    // Each case gives a typedef's name and baseType and a scaling's offset as JSON text, along
    // with what each must read as. An offset of -0 reads as +0.0, -1e-400 underflows to -0.0 and
    // 1e-400 to +0.0. 2.4703282292062328e-324 reads as 4.9406564584124654e-324, and
    // 1000000000000000000000000000000e-30 reads as exactly 1.0.
    struct Case {
        std::string name, baseType, offset; // as written
        // Compared as std::string; the case with an escaped NUL builds its expectation with length
        // 4 so that the NUL is kept.
        std::string readName;
        int readBaseType;
        double readOffset;
    } cases[] = {
        {R"("t")", "3", "0.5", "t", 3, 0.5},
        {R"("\u00e9\ud83d\ude00")", "3", "1", "\xc3\xa9\xf0\x9f\x98\x80", 3, 1},
        {R"("a\nb\u0000")", "3", "1", std::string("a\nb\0", 4), 3, 1},
        {R"("t")", "-0", "-0", "t", 0, 0.0},
        {R"("t")", "0", "-0.0", "t", 0, -0.0},
        {R"("t")", "0", "-1e-400", "t", 0, -0.0},
        {R"("t")", "0", "1e-400", "t", 0, 0.0},
        {R"("t")", "0", "2.2250738585072011e-308", "t", 0, 2.2250738585072011e-308},
        {R"("t")", "0", "2.4703282292062328e-324", "t", 0, 4.9406564584124654e-324},
        {R"("t")", "0", "0.30000000000000004441", "t", 0, 0.30000000000000004441},
        {R"("t")", "0", "1000000000000000000000000000000e-30", "t", 0, 1.0},
        {R"("t")", "0", "18446744073709551616", "t", 0, 18446744073709551616.0},
        {R"("t")", "0", "-9223372036854775809", "t", 0, -9223372036854775809.0},
    };
    // Every case is read four times, with and without the leading mark and by each reader, and all
    // four must give the same values.
    for (const Case& c : cases)
        for (const char* start : {"", "\xEF\xBB\xBF"})
            for (auto reader :
                 {KsCHostJsonDocument::Reader::Fast, KsCHostJsonDocument::Reader::Reference}) {
                // The document holds one typedef at the top of the dictionary and one scaling,
                // keyed S, whose offset is checked as offsets.at(0) of the first scaling read.
                std::string json =
                    start +
                    (R"({"dataDictionary": [{"name": )" + c.name +
                     R"(, "kind": "typedef", "baseType": )" + c.baseType +
                     R"(}], "scalings": [{"key": "S", "lsb": 1, "offset": )" + c.offset + "}]}");
                KsCHostConfig config;
                std::string error;
                ASSERT_TRUE(KsCHostConfig::parse(json, config, error, reader)) << json << error;
                // Two objects are read, and the typedef is the second.
                ASSERT_EQ(config.ddObjects.size(), 2u) << json;
                EXPECT_EQ(config.ddObjects[1].name, c.readName) << json;
                EXPECT_EQ(config.ddObjects[1].baseType, c.readBaseType) << json;
                // Bit patterns are compared, not values, so -0.0 and 0.0 count as different and
                // the rounding must match to the last bit.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(config.scalings.at(0).offsets.at(0)),
                          std::bit_cast<std::uint64_t>(c.readOffset))
                    << json;
            }
}

// Of the expected base types: /A/t gives 1, the first t of the first A, not 2 or 4, and /A/B/u
// gives 3 from the first A's B. /A/B/v gives 6 and /A/C/w gives 7, which only the second A holds.
// //A///B/u/ gives 3, so repeated and trailing slashes change nothing. /A/B/x and /B/u give
// nothing, since B is not at the top.
TEST(KsCHostConfigTest, APathLeadsToTheFirstObjectOfItInDocumentOrder) {
    KsCHostConfig config;
    std::string error;
    ASSERT_TRUE(KsCHostConfig::parse(R"({"dataDictionary": [
        {"name": "A", "children": [
            {"name": "t", "kind": "typedef", "baseType": 1},
            {"name": "t", "kind": "typedef", "baseType": 2},
            {"name": "B", "kind": "typedefGroup", "children": [
                {"name": "u", "kind": "typedef", "baseType": 3}]}]},
        {"name": "A", "children": [
            {"name": "t", "kind": "typedef", "baseType": 4},
            {"name": "B", "kind": "typedefGroup", "children": [
                {"name": "u", "kind": "typedef", "baseType": 5},
                {"name": "v", "kind": "typedef", "baseType": 6}]},
            {"name": "C", "children": [
                {"name": "w", "kind": "typedef", "baseType": 7}]}]}]})",
                                     config, error))
        << error;
    // The znddapi lookups below are made while this model, built from config, exists; model is not
    // named again.
    KsCHostCodeModel model(config);
    struct Case {
        const char* path;
        int baseType; // of the typedef found; 0 for none
    } cases[] = {
        {"/A/t", 1},       {"/A/B/u", 3}, {"/A/B/v", 6}, {"/A/C/w", 7},
        {"//A///B/u/", 3}, {"/A/B/x", 0}, {"/B/u", 0},
    };
    for (const Case& c : cases) {
        znddapi::ZNCDDObject object;
        // ConnectToDDObject returns 0 when the path leads to an object, which must hold exactly
        // for the cases with a base type.
        EXPECT_EQ(object.ConnectToDDObject(c.path) == 0, c.baseType != 0) << c.path;
        znddapi::ZNCDDTypedef found;
        int code = 0;
        // code stays 0 unless a typedef is connected, so a path that reaches something other than
        // a typedef fails the check against its expected base type.
        if (c.baseType != 0 && found.ConnectToDDObject(object.GetHandle()) == 0)
            found.GetBaseType(&code);
        EXPECT_EQ(code, c.baseType) << c.path;
    }
    // The first "A" holds its own children only.
    znddapi::ZNCDDObject first;
    // The first A's children are walked by sibling links until the handle is no longer valid; a
    // child that is not a typedef adds 0.
    ASSERT_EQ(first.ConnectToDDObject("/A"), 0);
    std::vector<int> codes;
    for (znddapi::ZNCDDObject child = first.GetFirstChild();
         KS_DataDictionary::isValidDdHandle(child); child = child.GetNextSibling()) {
        znddapi::ZNCDDTypedef typedefObject;
        int code = 0;
        if (typedefObject.ConnectToDDObject(child.GetHandle()) == 0)
            typedefObject.GetBaseType(&code);
        codes.push_back(code);
    }
    // These are t 1, t 2 and the group B: both children named t are kept, and nothing of the
    // second A is among them.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 0}));
}

// What is not JSON is refused with the line and column where reading stopped; nothing of the
// document, whatever bytes it holds, starts a second line of the message.

} // namespace
