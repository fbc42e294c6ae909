// The syntax tree as indented text, one line per object: the role it has in its parent, its
// class, its line and column and the text of its token; text and number properties on lines of
// their own beneath it. Drawn from what each object writes on its dump page, so it shows the
// same tree as the HTML dump and reads like a diff when the tree changes.
//
//   Application: KsCItfApplication
//     TranslationUnit: KsCItfTranslationUnit 5:1 "}"
//       ExternalDeclaration: KsCItfExternalDeclaration_FunctionDefinition 5:1 "}"
//       ...
//       ModuleName = "t"
#pragma once

#include "ItfHostInterface/KS_Dump.h"
#include "ItfHostInterface/KsHostApi.h"

#include <string>
#include <string_view>

class KS_HOST_API KsCHostTreeText {
public:
    // Appends the tree under `root`, which stands under `role`. Two spaces of indentation per
    // level up to level 100; deeper lines start with their level in brackets instead, so that a
    // deep tree does not write quadratically many blanks.
    static void write(KS_Dumpable* root, std::string_view role, std::string& out);

    // While a sink is set, the dump of the syntax tree (master page "ItfApplication.html") is
    // appended to it as text and writes no pages; the other dumps of a run write nothing.
    static void setSink(std::string* sink);
    static std::string* sink();
};
