/*
 * Passes the test frame's messages to the host's message server. The free functions format into
 * the shared `MSG_Buffer` and post it at once under a fixed number: 38000 for errors, 38001 for
 * warnings, 10007 for internal errors. `KsCItfMessages` adds the place in the test file: warnings
 * and traversal errors get a "file, line, column" prefix, and syntax errors also build a source
 * reference through the factory. When no message server exists, a message is dropped.
 */
#include "ItfMessages/KsCItfMessages.h"

#include "ItfFactory/KsCItfFactory.h"
#include "ItfHostInterface/KsCMessageServer.h"
#include "ItfSrcRef/KsCItfSrcRef.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kFrameHeading = "ICode Test Frame Messages";

// A null text is printed as "_NULL_" instead of reaching `%s`.
const char* orNull(const char* text) {
    return text ? text : "_NULL_";
}

// snprintf bounds the text to the shared buffer: a longer message is cut, never overrun.
void putFormatted(tagERR_error_severity_etp severity, int number, const char* heading,
                  const char* format, const char* text) {
    std::snprintf(KsCCodeGenMessage::MSG_Buffer, KsCCodeGenMessage::MSG_BufferSize, format,
                  orNull(text));
    // Without a message server the formatted text stays in the buffer and nothing is posted.
    if (KsCMessageServer* server = KsCMessageServer::getMessageServer())
        server->putMessage(severity, number, nullptr, heading, KsCCodeGenMessage::MSG_Buffer);
}

// The source path from the module's root folder on, as the debug report names it.
const char* moduleRelative(const char* path) {
    // For example, "/work/ICodeTestFrame/ItfParser/X.cpp" becomes
    // "ICodeTestFrame/ItfParser/X.cpp"; a path without that folder is printed whole.
    const char* root = std::strstr(path, "ICodeTestFrame/");
    return root ? root : path;
}

} // namespace

void reportTestFrameError(const char* text) {
    putFormatted(ERR_ERROR, 38000, kFrameHeading, "ICode test frame error: %s", text);
}

void reportTestFrameWarning(const char* text) {
    putFormatted(ERR_WARNING, 38001, kFrameHeading, "ICode test frame warning: %s", text);
}

void reportInternalError(const char* place, int site, const char* file, int line) {
    // The debug line goes out before the message is posted, whatever the message server then does.
    if (ShowInternalInfo())
        std::fprintf(stderr, "Debug report: %s(%d): internal error, site %d\n",
                     moduleRelative(file), line, site);
    std::snprintf(KsCCodeGenMessage::MSG_Buffer, KsCCodeGenMessage::MSG_BufferSize,
                  "Internal error. Error code: %s %d. Contact Zandor's technical support team.",
                  orNull(place), site);
    // The last word of a failed run, mostly said in a catch handler: a message server that
    // cannot take it (out of memory itself) must not turn it into an exception into the host,
    // which learns of the failure from the result then.
    try {
        if (KsCMessageServer* server = KsCMessageServer::getMessageServer())
            server->putMessage(ERR_INTERNAL_ERROR, 10007, nullptr, "General Messages",
                               KsCCodeGenMessage::MSG_Buffer);
    } catch (...) {
    }
}

bool KsCItfMessages::init(KsCItfSrcRefServer* srcRefServer, KsCItfFactory* factory) {
    srcRefServer_ = srcRefServer;
    factory_ = factory;
    return true;
}

bool KsCItfMessages::exit() {
    return true;
}

void KsCItfMessages::reportError(const KsCItfSrcRef* position, const ZnCXString& text) {
    // The result is not used here; the call is made only so that the position also becomes a host
    // source reference.
    if (position && srcRefServer_)
        srcRefServer_->getHostSrcRef(position);
    reportTestFrameError(text.cstring());
}

ZnCXString KsCItfMessages::placed(const char* prefix, const KsCItfSrcRef* position,
                                  const ZnCXString& text) {
    if (!position)
        return ZnCXString(prefix) + "_NULL_, line 0, column 0: " + text;
    return ZnCXString(prefix) + position->getFileName() + ", line " + position->getLine() +
           ", column " + position->getColumn() + ": " + text;
}

void KsCItfMessages::reportWarning(const KsCItfSrcRef* position, const ZnCXString& text) {
    if (position && srcRefServer_)
        srcRefServer_->getHostSrcRef(position);
    reportTestFrameWarning(placed("File ", position, text).cstring());
}

void KsCItfMessages::reportTraversalError(const KsCItfSrcRef* position, const ZnCXString& text) {
    // Posted as error 38000, so the host sees both the frame's own prefix and this one in front of
    // the place.
    reportError(position, placed("Error traversing syntax tree in file ", position, text));
}

void KsCItfMessages::reportSyntaxError(const ZnCXString& file, int line, int column,
                                       const ZnCXString& text) {
    ZnCXString message = ZnCXString("Syntax error in file ") + file + ", line " + line +
                         ", column " + column + ": " + text;
    // Without a factory no source reference is made, and `reportError` skips the host reference;
    // the message text still names the place.
    KsCItfSrcRef* position = nullptr;
    if (factory_) {
        position = factory_->createSrcRef();
        position->setFileName(file, *factory_);
        position->setLine(line);
        position->setColumn(column);
        position->setToken(text, *factory_);
    }
    reportError(position, message);
}
