/*
 * Runs each parse against a parse info that the session publishes through the global
 * `theParseInfo`; the scanner reaches its file name, factory and messages through that global.
 * `runParser()` resets the info, then drives a fresh scanner and parser over the text. Sessions
 * must not overlap, because the destructor sets the global to null.
 */
#include "ItfParser/KsCItfParseSession.h"

#include "ItfFactory/KsCItfFactory.h"
#include "ItfParser/KsCItfParser.h"
#include "ItfScanner/KsCItfScanner.h"

KsCItfParseSession::KsCItfParseSession(KsCItfFactory* factory, KsCItfMessages* messages,
                                       KsCItfTypeNameRegistry* registry)
    : info_(new KsCItfParseInfo()) {
    info_->setFactory(factory);
    // The factory also serves as the text pool.
    info_->setTextPool(factory);
    info_->setMessages(messages);
    info_->setTypeNameRegistry(registry);
    theParseInfo = info_;
}

KsCItfParseSession::~KsCItfParseSession() {
    theParseInfo = nullptr;
    delete info_;
}

KsCItfTranslationUnit* KsCItfParseSession::parseFile(const ZnCXString& baseName,
                                                     std::string_view text, int depth) {
    KsCItfTranslationUnit* unit =
        runParser(baseName, text, depth, true) ? info_->getRoot() : nullptr;
    if (unit)
        unit->ModuleName = baseName;
    return unit;
}

bool KsCItfParseSession::checkFile(const ZnCXString& baseName, std::string_view text, int depth) {
    return runParser(baseName, text, depth, false);
}

bool KsCItfParseSession::runParser(const ZnCXString& baseName, std::string_view text, int depth,
                                   bool buildTree) {
    KsCItfParser parser(depth);
    KsCItfScanner scanner;
    // Resetting here keeps the result, root and name of the previous file out of this one.
    info_->setSuccess(true);
    info_->setRoot(nullptr);
    info_->setFileName(baseName);
    scanner.setInput(text);
    scanner.setTextsKept(buildTree);
    int status = buildTree ? parser.parse(&scanner) : parser.check(&scanner);
    // Both checks are needed: the scanner's `error()` only clears the success flag, and the parser
    // may still finish with 0.
    return status == 0 && info_->isSuccess();
}
