// The wiring of a parse: a parse info designated for the session's lifetime, and one scanner and
// one parser over the text of each file. The run, the tests and the benchmark all parse through
// it, so that they parse exactly as a run does.
#pragma once

#include "ItfBase/KsCItfMemory.h"
#include "ItfHostInterface/ZnCXString.h"
#include "ItfSrcRef/KsCItfParseInfo.h"

#include <string_view>

class KsCItfFactory;
class KsCItfMessages;
class KsCItfTypeNameRegistry;
class KsCItfTranslationUnit;

class KsCItfParseSession {
public:
    // The parser's stack depth for every test file of a run.
    static constexpr int kParserDepth = 150;

    // Designates a new parse info with these collaborators through theParseInfo.
    KsCItfParseSession(KsCItfFactory* factory, KsCItfMessages* messages,
                       KsCItfTypeNameRegistry* registry);
    // Clears theParseInfo and releases the parse info, whichever way the session ends.
    ~KsCItfParseSession();
    KsCItfParseSession(const KsCItfParseSession&) = delete;
    KsCItfParseSession& operator=(const KsCItfParseSession&) = delete;

    // Parses one file's text as the file `baseName`; a NUL must follow the text's end. The
    // translation unit, named after the file, when the parse was accepted; null when a syntax error
    // (reported) or an error of the scanner ended it.
    KsCItfTranslationUnit* parseFile(const ZnCXString& baseName, std::string_view text,
                                     int depth = kParserDepth);
    // Parses one file's text as parseFile() does, with the same messages, but builds no tree:
    // true when parseFile() would give a translation unit.
    bool checkFile(const ZnCXString& baseName, std::string_view text, int depth = kParserDepth);

    KsCItfParseInfo& info() { return *info_; }

private:
    // One scanner and one parser over the text, building the tree or only checking it; true
    // when the parse was accepted and the scanner reported nothing.
    bool runParser(const ZnCXString& baseName, std::string_view text, int depth, bool buildTree);

    KsCItfParseInfo* info_;
};
