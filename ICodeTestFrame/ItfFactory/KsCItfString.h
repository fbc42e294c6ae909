// The text of an identifier, type name or string literal token.
#pragma once

#include "ItfHostInterface/ZnCXString.h"

#include <utility>

class KsCItfString {
public:
    virtual ~KsCItfString() = default;
    void setText(const ZnCXString& text) { text_ = text; }
    void setText(ZnCXString&& text) { text_ = std::move(text); }
    const ZnCXString& getText() const { return text_; }
    // The text, leaving this string empty.
    ZnCXString takeText() { return std::move(text_); }

private:
    ZnCXString text_;
};
