// libFuzzer harness itf-fuzz-check: one input is one test file, parsed by the building parser
// and then checked by the checking parser, which runs the parser's tables in a loop of its own.
// Both must accept or refuse the file alike, with the same messages; a difference stops the
// process like a crash, so that the fuzzer keeps the input.
#include "ItfFactory/KsCItfFactory.h"
#include "ItfMessages/KsCItfMessages.h"
#include "ItfParser/KsCItfParseSession.h"
#include "ItfSrcRef/KsCItfSrcRefServer.h"
#include "ItfTypeNameRegistry/KsCItfTypeNameRegistry.h"
#include "KsCHostMemController.h"
#include "KsCHostMessageServer.h"
#include "KsCHostSrcRefServer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The texts said since the last call, and the server emptied for the next parse.
std::vector<std::string> takeMessages() {
    std::vector<std::string> texts;
    for (const KsCHostMessage& message : KsCHostMessageServer::instance().messages())
        texts.push_back(message.text);
    KsCHostMessageServer::instance().clear();
    return texts;
}

void compare(const std::string& text) {
    KsCHostSrcRefServer hostSrcRefs;
    KsCItfSrcRefServer srcRefServer;
    KsCItfFactory factory;
    KsCItfMessages messages;
    KsCItfTypeNameRegistry registry;
    srcRefServer.init(&hostSrcRefs);
    messages.init(&srcRefServer, &factory);
    registry.init(nullptr, &messages);
    for (const char* name : {"sint8", "uint8", "sint16", "uint16", "sint32", "uint32", "float32",
                             "boolean", "UNDEFINED_TYPE"})
        registry.addTypeName(name);
    {
        KsCItfParseSession session(&factory, &messages, &registry);
        KsCHostMessageServer::instance().clear();
        bool built = session.parseFile("input", text, KsCItfParseSession::kParserDepth) != nullptr;
        std::vector<std::string> building = takeMessages();
        bool checked = session.checkFile("input", text, KsCItfParseSession::kParserDepth);
        std::vector<std::string> checking = takeMessages();
        if (checked != built || checking != building) {
            std::fprintf(stderr, "itf-fuzz: the check %s what the building parser %s\n",
                         checked ? "accepts" : "refuses", built ? "accepts" : "refuses");
            for (const std::string& said : building)
                std::fprintf(stderr, "  building: %s\n", said.c_str());
            for (const std::string& said : checking)
                std::fprintf(stderr, "  checking: %s\n", said.c_str());
            std::abort();
        }
    }
    factory.exit();
    srcRefServer.exit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    KsCHostMemController memory;
    pKSMemory = &memory;
    KsCHostMessageServer::setScannerOutput(nullptr);
    compare(std::string(reinterpret_cast<const char*>(data), size));
    pKSMemory = nullptr;
    return 0;
}
