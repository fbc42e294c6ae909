// itf-lsp: the language server for test files, spoken over standard input and output.
#include "ItfLspServer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <unistd.h>

namespace {

// Writes all of `bytes`; a client that went away is noticed by the end of input instead.
void writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view argument = argv[i];
        if (argument == "--version") {
            std::printf("itf-lsp %s\n", ITF_VERSION);
            return 0;
        }
        // Language clients may name the transport; standard input and output is the only one.
        if (argument == "--stdio")
            continue;
        std::fprintf(
            stderr,
            "usage: itf-lsp [--stdio] [--version]\n"
            "The language server for ICode test files (*.itf): an editor starts it and\n"
            "speaks the Language Server Protocol with it over standard input and output.\n");
        return argument == "--help" || argument == "-h" ? 0 : 2;
    }
    // Writing to a client that has gone must not end the server before it has read the end.
    std::signal(SIGPIPE, SIG_IGN);

    ItfLspServer server(writeAll, true);
    char buffer[64 * 1024];
    while (!server.finished()) {
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            server.endOfInput();
            break;
        }
        server.receive(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    return server.exitStatus();
}
