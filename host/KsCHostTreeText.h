// The syntax tree as indented text, one line per object: the role it has in its parent, its
// class, its line and column and the text of its token; text and number properties on lines of
// their own beneath it. Drawn from the calls each object makes to write its dump page, so it
// shows the same tree as the HTML dump and reads like a diff when the tree changes.
//
//   Application: KsCItfApplication
//     TranslationUnit: KsCItfTranslationUnit 5:1 "}"
//       FileName = "t.itf"
//       ExternalDeclaration: KsCItfExternalDeclaration_FunctionDefinition 5:1 "}"
//       ...
//       ModuleName = "t"
//
// The text of a big suite is about a hundred times the size of its test files, so it is handed
// on in pieces as it is drawn and never held whole: beyond one piece, memory holds the children
// still to come along the path from the root to the current object, and a bit per object
// written.
#pragma once

#include "ItfHostInterface/KS_Dump.h"
#include "ItfHostInterface/KsHostApi.h"

#include <string>
#include <string_view>

// Where the text goes, piece by piece, in order.
class KS_HOST_API KsCHostTextSink {
public:
    virtual ~KsCHostTextSink();
    virtual void write(std::string_view text) = 0;
};

// A sink that keeps the whole text, for trees known to be small.
class KS_HOST_API KsCHostStringSink : public KsCHostTextSink {
public:
    explicit KsCHostStringSink(std::string& out) : out_(out) {}
    void write(std::string_view text) override { out_.append(text); }

private:
    std::string& out_;
};

class KS_HOST_API KsCHostTreeText {
public:
    // Writes the tree under `root`, which stands under `role`. Two spaces of indentation per
    // level up to level 100; deeper lines start with their level in brackets instead, so that a
    // deep tree does not write quadratically many blanks.
    static void write(KS_Dumpable* root, std::string_view role, KsCHostTextSink& sink);
    // The same, appended to `out`.
    static void write(KS_Dumpable* root, std::string_view role, std::string& out);

    // While a sink is set, the dump of the syntax tree (master page "ItfApplication.html") goes
    // to it as text and writes no pages; the other dumps of a run write nothing.
    static void setSink(KsCHostTextSink* sink);
    static KsCHostTextSink* sink();
};
