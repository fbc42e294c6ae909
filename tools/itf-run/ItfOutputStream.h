// A stream itf-run reports on, which remembers its first failed write: a report that did not
// reach its reader (a full disk, a closed pipe) must end the run as an error, not with the
// status of the run it failed to show.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

class ItfOutputStream {
public:
    // `what` names the report and its stream for the message: "the listing to standard output".
    ItfOutputStream(std::FILE* file, std::string what) : file_(file), what_(std::move(what)) {}

    // Writes nothing more once a write has failed: the rest could not arrive either.
    void write(std::string_view text);
    // Flushes what the C library still holds; false when that or any write failed.
    bool finish();
    bool failed() const { return error_ != 0; }
    // "cannot write the listing to standard output: No space left on device".
    std::string failure() const;

private:
    std::FILE* file_;
    std::string what_;
    int error_ = 0;
};
