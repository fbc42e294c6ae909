// What every node writes on its page of the tree dump, expanded from KsCItfSyntaxTree.def:
// the class name, the common part, then the children in field order under their role names.
#include "ItfSrcRef/KsCItfSrcRef.h"
#include "ItfSyntaxTree/KsCItfSyntaxTree.h"

// Starts at zero when the module loads, and setNextDebugIndex can move it. The constructor stops
// it at INT_MAX, so every node made after that point shares the index INT_MAX.
int KsCItfNonTerminal::nextDebugIndex = 0;

void KsCItfNonTerminal::dumpCommon(KS_Dump* dump) {
    static const ZnCXString debugIdx("Debug Idx"), parent("Parent"), none("none"), srcRef("SrcRef");
    // The dumpStart and dumpFinish calls bracket the common properties. In ITF_DUMP_CLASS they sit
    // inside the calling class's own pair.
    dumpStart(dump, "KsCItfNonTerminal");
    dump->addProperty(debugIdx, debugIndex_);
    // The parent is named by its debug index, so that the same input gives the same pages.
    dump->addProperty(parent, parent_ ? ZnCXString(parent_->debugIndex_) : none, false);
    // A node without a position writes no SrcRef line at all. Throughout this file, the flag is
    // true for dumpable objects and false for texts.
    if (srcRef_)
        dump->addProperty(srcRef, srcRef_, true);
    dumpFinish(dump);
}

KS_Dump* KsCItfNonTerminal::dumpContents(KS_Dump* dump, bool) {
    // Each generated class writes its own full page through ITF_DUMP_CLASS, which calls dumpCommon
    // directly.
    dumpCommon(dump);
    return nullptr;
}

// Role and class names are made once: a big tree writes millions of properties, and most
// names are too long for a string's inline buffer.
// clang-format off
#define ITF_ROLE_NAME(Role) static const ZnCXString roleName(#Role);
// Each macro opens a block so that there is one static roleName per child field, not one shared by
// the whole function.
#define ITF_NODE(Role, Class) { ITF_ROLE_NAME(Role) dump->addProperty(roleName, Role, true); }
// An absent optional child still gets a line, reading "---", so every node of a class shows the
// same rows.
#define ITF_OPTIONAL(Role, Class)                                                              \
    {                                                                                          \
        ITF_ROLE_NAME(Role)                                                                    \
        static const ZnCXString absent("---");                                                 \
        if (Role)                                                                              \
            dump->addProperty(roleName, Role, true);                                           \
        else                                                                                   \
            dump->addProperty(roleName, absent, false);                                        \
    }
// Writes one line per element under the same role name, in source order. An empty list writes
// nothing.
#define ITF_LIST(Role, Class)                                                                  \
    {                                                                                          \
        ITF_ROLE_NAME(Role)                                                                    \
        for (KsCItf##Class * element : Role)                                                   \
            dump->addProperty(roleName, element, true);                                        \
    }
#define ITF_TEXT(Role) { ITF_ROLE_NAME(Role) dump->addProperty(roleName, Role, false); }
#define ITF_TEXT_LIST(Role)                                                                    \
    {                                                                                          \
        ITF_ROLE_NAME(Role)                                                                    \
        for (const ZnCXString& element : Role)                                                 \
            dump->addProperty(roleName, element, false);                                       \
    }
// The double is converted to text through ZnCXString and written as text.
#define ITF_NUMBER(Role)                                                                       \
    { ITF_ROLE_NAME(Role) dump->addProperty(roleName, ZnCXString(Role), false); }

// __VA_OPT__ drops the whole section when the non-terminal has no children of its own. Its
// productions then write no empty KsCItf<Name> section.
#define ITF_OWN_PART(Name, ...)                                                                \
    __VA_OPT__(dumpStart(dump, "KsCItf" #Name); __VA_ARGS__ dumpFinish(dump);)

// A concrete node's page has one headline with its class name, then the common part. For a
// production, the non-terminal's own children come next, then the production's children, all in
// one section.
#define ITF_DUMP_CLASS(ClassName, OwnPart, Children)                                           \
    KS_Dump* ClassName::dumpContents(KS_Dump* dump, bool) {                                    \
        static const ZnCXString className(#ClassName), noExtra;                                \
        dumpStart(dump, #ClassName);                                                           \
        dump->writeHeadline(1, className, noExtra);                                            \
        dumpCommon(dump);                                                                      \
        OwnPart Children dumpFinish(dump);                                                     \
        return nullptr;                                                                        \
    }

// A single non-terminal has no own part, so OwnPart is empty.
#define ITF_DUMP_SINGLE(Name, Downcast, Children) ITF_DUMP_CLASS(KsCItf##Name, , Children)
#define ITF_DUMP_PRODUCTION(NT, Production, Children)                                          \
    ITF_DUMP_CLASS(KsCItf##NT##_##Production, dumpOwnPart(dump);, Children)
// dump goes unused when ITF_OWN_PART expands to nothing. An abstract non-terminal gets no
// dumpContents of its own; only its productions write full pages.
#define ITF_DUMP_ABSTRACT(Name, Downcast, Children)                                            \
    void KsCItf##Name::dumpOwnPart([[maybe_unused]] KS_Dump* dump) {                           \
        ITF_OWN_PART(Name, Children)                                                           \
    }                                                                                          \
    ITF_PRODUCTIONS_##Name(ITF_DUMP_PRODUCTION)

// Expands to one dumpContents per single non-terminal and per production, plus one dumpOwnPart per
// abstract non-terminal.
ITF_NONTERMINALS(ITF_DUMP_SINGLE, ITF_DUMP_ABSTRACT)
// clang-format on
