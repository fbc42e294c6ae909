// Loading the type names from the data dictionary's typedefs: the order of the names, and which
// objects typedef groups lead to when siblings share a name.
#include "ItfTypeNameRegistry/KsCItfTypeNameRegistry.h"
#include "ItfTestSupport.h"
#include "KsCHostCodeModel.h"
#include "KsCHostConfig.h"

#include <string>
#include <vector>

namespace {

// A typedef the registry registers, with baseType 3 and type "int16"; `unregistered` has baseType
// 15 and no type and is skipped on load.
std::string typedefObject(const std::string& name) {
    return R"({"name": ")" + name + R"(", "kind": "typedef", "baseType": 3, "type": "int16"})";
}
std::string unregistered(const std::string& name) {
    return R"({"name": ")" + name + R"(", "kind": "typedef", "baseType": 15})";
}
// Joins the children with ", " into a JSON array, so no children give "[]".
std::string group(const std::string& name, const std::vector<std::string>& children) {
    std::string list;
    for (const std::string& child : children)
        list += (list.empty() ? "" : ", ") + child;
    return R"({"name": ")" + name + R"(", "kind": "typedefGroup", "children": [)" + list + "]}";
}

class KsCItfTypeNameRegistryTest : public ItfHostTest {
protected:
    // Loads a dictionary whose "/Pool/Typedefs" holds `children`; the registered names.
    std::vector<std::string> load(const std::vector<std::string>& children) {
        // Builds a dictionary whose "Pool" holds only the "Typedefs" group of the given children.
        KsCHostConfig config;
        std::string error;
        EXPECT_TRUE(KsCHostConfig::parse(R"({"dataDictionary": [{"name": "Pool", "children": [)" +
                                             group("Typedefs", children) + "]}]}",
                                         config, error))
            << error;
        KsCHostCodeModel model(config);
        KsCItfTypeNameRegistry registry;
        registry.init(&model.dataTypeServer(), nullptr);
        // The second load must give the same list, so a load replaces the names rather than adding
        // to them.
        EXPECT_TRUE(registry.loadTypedefs());
        std::vector<std::string> names = namesOf(registry);
        // Every load starts afresh.
        EXPECT_TRUE(registry.loadTypedefs());
        EXPECT_EQ(namesOf(registry), names);
        // Exits before the model goes out of scope, since the registry was initialised from the
        // model's data type server.
        registry.exit();
        return names;
    }

private:
    // Copies the registered names in registry order.
    static std::vector<std::string> namesOf(const KsCItfTypeNameRegistry& registry) {
        std::vector<std::string> names;
        for (const ZnCXString& name : registry.getTypeNames())
            names.push_back(name.str());
        return names;
    }
};

// A typedef group stands for the object its path leads to: the first object of that path in the
// dictionary, so a later group of an earlier sibling's name loads that sibling's children.
TEST_F(KsCItfTypeNameRegistryTest, GroupsLoadDepthFirstAndSharedNamesLeadToTheFirstSibling) {
    // Every expected list ends with "UNDEFINED_TYPE" after the loaded names. For example, two
    // groups named "g" give "x", "x": the second group's path leads to the first "g", so its "y"
    // is never loaded.
    struct Case {
        const char* what;
        std::vector<std::string> children;
        std::vector<std::string> names;
    } cases[] = {
        {"groups are entered where they stand, depth first",
         {typedefObject("a"),
          group("g1", {typedefObject("b"), group("g2", {typedefObject("c")}), typedefObject("d")}),
          typedefObject("e")},
         {"a", "b", "c", "d", "e", "UNDEFINED_TYPE"}},
        {"a second group of a name loads the first one's typedefs again",
         {group("g", {typedefObject("x")}), group("g", {typedefObject("y")})},
         {"x", "x", "UNDEFINED_TYPE"}},
        {"the first group of the name counts, whatever stands between them",
         {group("g", {typedefObject("x")}), typedefObject("m"), group("g", {typedefObject("y")}),
          group("k", {typedefObject("z")})},
         {"x", "m", "x", "z", "UNDEFINED_TYPE"}},
        {"shared names inside a shared name lead to the first of each level",
         {group("g", {group("h", {typedefObject("x")}), group("h", {typedefObject("y")})}),
          group("g", {group("h", {typedefObject("z")})})},
         {"x", "x", "x", "x", "UNDEFINED_TYPE"}},
        {"a group named like an earlier typedef leads to that typedef, which holds nothing",
         {typedefObject("g"), group("g", {typedefObject("y")})},
         {"g", "UNDEFINED_TYPE"}},
        {"a typedef named like an earlier group is a typedef of its own",
         {group("g", {typedefObject("x")}), typedefObject("g")},
         {"x", "g", "UNDEFINED_TYPE"}},
        {"typedefs of one name each count, unregistered ones are skipped",
         {typedefObject("t"), unregistered("t"), typedefObject("t"), unregistered("u")},
         {"t", "t", "UNDEFINED_TYPE"}},
        {"empty groups add nothing",
         {group("g", {}), group("g", {}), typedefObject("t")},
         {"t", "UNDEFINED_TYPE"}},
    };
    // Each case loads its own fresh dictionary, so cases do not share state.
    for (const Case& c : cases)
        EXPECT_EQ(load(c.children), c.names) << c.what;
}

} // namespace
