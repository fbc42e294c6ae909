// The parts of the scanner around the generated automaton (KsCItfScanner.re).
#include "ItfScanner/KsCItfScanner.h"

#include "ItfFactory/KsCItfFactory.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfSrcRef/KsCItfParseInfo.h"

#include <string_view>

KsUItfTokenValue theTokenValue{};
int theColumn = 0;

// Every file is counted from column 0, whatever the previous file left behind.
KsCItfScanner::KsCItfScanner() {
    theColumn = 0;
}

void KsCItfScanner::rescan(std::size_t count) {
    setInput(text_);
    line_ = startLine_;
    theColumn = startColumn_;
    pendingNewlines_ = 0;
    quiet_ = false;
    echoes_ = false;
    for (std::size_t i = 0; i < count; ++i)
        lex();
    echoes_ = true;
}

void KsCItfScanner::setInput(std::string_view text) {
    text_ = text;
    cursor_ = text.data();
    end_ = text.data() + text.size();
    token_ = nullptr;
    tokenLength_ = 0;
    pooledToken_ = nullptr;
    tokenPosition_ = nullptr;
}

void KsCItfScanner::setInput(const char* text) {
    setInput(std::string_view(text));
}

void KsCItfScanner::setStartPosition(int line, int column) {
    line_ = startLine_ = line;
    theColumn = startColumn_ = column;
    tokenPosition_ = nullptr;
}

void KsCItfScanner::error(const char* text) {
    if (!theParseInfo)
        return;
    if (KsCItfMessages* messages = theParseInfo->getMessages())
        messages->reportSyntaxError(theParseInfo->getFileName(), getLine(), theColumn,
                                    text ? text : "");
    theParseInfo->setSuccess(false);
}

const char* KsCItfScanner::getTokenText() {
    if (pooledToken_)
        return pooledToken_;
    if (!token_ || tokenLength_ == 0)
        return pooledToken_ = "";
    KsCItfFactory* factory = theParseInfo ? theParseInfo->getFactory() : nullptr;
    // Without a factory there is no pool to keep the text alive in.
    if (!factory)
        return "";
    return pooledToken_ = factory->intern(std::string_view(token_, tokenLength_));
}
