#include "ItfOutputStream.h"

#include <cerrno>
#include <cstring>

namespace {

// The reason of the call that just failed; EIO when the library left errno unset.
int lastError() {
    return errno != 0 ? errno : EIO;
}

} // namespace

void ItfOutputStream::write(std::string_view text) {
    if (error_ != 0 || text.empty())
        return;
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size())
        error_ = lastError();
}

bool ItfOutputStream::finish() {
    if (error_ == 0) {
        errno = 0;
        if (std::fflush(file_) != 0)
            error_ = lastError();
        else if (std::ferror(file_))
            error_ = EIO;
    }
    return error_ == 0;
}

std::string ItfOutputStream::failure() const {
    return "cannot write " + what_ + ": " + std::strerror(error_);
}
