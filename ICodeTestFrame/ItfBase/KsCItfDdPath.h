// The path of a data dictionary object in the buffer the dictionary hands out, which goes back
// to the dictionary on every way out: a failed allocation while the path is in use must not
// leak it.
#pragma once

#include "ItfHostInterface/KS_DataDictionary.h"

#include <cstddef>
#include <string_view>

class KsCItfDdPath {
public:
    explicit KsCItfDdPath(const znddapi::ZNCDDObject& object) {
        int length = 0;
        valid_ = object.GetPath(&text_, &length) == 0 && text_ && length >= 0;
        if (valid_)
            length_ = static_cast<std::size_t>(length);
    }
    ~KsCItfDdPath() {
        if (text_)
            znddapi::DDAPIHeapFree(text_);
    }
    KsCItfDdPath(const KsCItfDdPath&) = delete;
    KsCItfDdPath& operator=(const KsCItfDdPath&) = delete;

    // False when the dictionary gave no path; the text is empty then.
    bool valid() const { return valid_; }
    std::string_view text() const {
        return valid_ ? std::string_view(text_, length_) : std::string_view();
    }

private:
    char* text_ = nullptr;
    std::size_t length_ = 0;
    bool valid_ = false;
};
