// libFuzzer harness itf-fuzz-lsp: one input is what a client writes to itf-lsp, headers and all,
// delivered in pieces as a pipe may deliver it. The runs that documents cause happen at once on
// this thread. Whatever the input, the server writes only whole messages of valid JSON.
#include "ItfLspFraming.h"
#include "ItfLspServer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    ItfLspFrameReader written;
    {
        ItfLspServer server([&written](std::string_view bytes) { written.feed(bytes); }, false);
        // The piece size comes from the input, so that messages split anywhere are seen.
        std::size_t piece = 1 + size % 61;
        for (std::size_t at = 0; at < size && !server.finished(); at += piece)
            server.receive(input.substr(at, piece));
        server.endOfInput();
    }
    std::string body, why;
    while (written.next(body, why) == ItfLspFrameReader::Status::Message)
        if (nlohmann::json::parse(body, nullptr, false).is_discarded()) {
            std::fprintf(stderr, "itf-fuzz: the server wrote a message that is no JSON\n");
            std::abort();
        }
    if (written.pending()) {
        std::fprintf(stderr, "itf-fuzz: the server wrote part of a message\n");
        std::abort();
    }
    return 0;
}
