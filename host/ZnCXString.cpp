/*
 * Implements the out-of-line members of ZnCXString, which keeps its text in the std::string text_.
 * There are constructors from numbers, a byte-wise comparison, slicing, splitting and replacement,
 * and concatenation operators. Each concatenation operator copies its left operand and appends
 * through +=. A double is formatted and read back under a C locale that is set only for the
 * current thread and only for that one conversion, so the decimal point is always '.'.
 */
#include "ItfHostInterface/ZnCXString.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

// Integers are formatted without the locale guard, because a decimal integer has no decimal point.
ZnCXString::ZnCXString(int number) : text_(std::to_string(number)) {}
ZnCXString::ZnCXString(long long number) : text_(std::to_string(number)) {}

namespace {

// Numbers are written and read in the "C" locale for the time of a conversion on this thread:
// a host process with another decimal point must see the same texts.
class CNumericLocale {
public:
    CNumericLocale() {
        // The C locale object is made once, on first use, and all threads share it. If newlocale
        // fails it is null, and the conversion then runs in the thread's current locale.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
        if (c)
            previous_ = uselocale(c);
    }
    ~CNumericLocale() {
        // previous_ stays null when no locale was set, so the thread's locale is left as it was.
        if (previous_)
            uselocale(previous_);
    }
    // A copy would restore the previous locale a second time.
    CNumericLocale(const CNumericLocale&) = delete;
    CNumericLocale& operator=(const CNumericLocale&) = delete;

private:
    locale_t previous_{};
};

} // namespace

// Precisions 1 to 17 are tried in turn, and the first text that reads back equal is kept. For 0.1,
// precision 1 already gives "0.1", not "0.10000000000000001". A NaN never compares equal, so it
// ends with the "%.17g" text.
ZnCXString::ZnCXString(double number) {
    CNumericLocale c;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
    // The shortest text that reads back as the same double.
    for (int precision = 1; precision <= 17; ++precision) {
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*g", precision, number);
        // strtod also runs under the C locale, because c lives until the constructor returns.
        if (std::strtod(shorter, nullptr) == number) {
            text_ = shorter;
            return;
        }
    }
    text_ = buffer;
}

int ZnCXString::compareWith(const ZnCXString& other) const {
    // The order is by char values, so "10" sorts before "9". The result is folded to -1, 0 or 1.
    int order = text_.compare(other.text_);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

bool ZnCXString::startsWith(const ZnCXString& prefix) const {
    return text_.starts_with(prefix.text_);
}

ZnCXString ZnCXString::head(std::size_t count) const {
    // substr clamps count to the length, so "abc".head(5) is "abc".
    return ZnCXString(text_.substr(0, count));
}

ZnCXString ZnCXString::tail(std::size_t count) const {
    // "abcd".tail(2) is "cd", and tail(0) is empty.
    return count >= text_.size() ? *this : ZnCXString(text_.substr(text_.size() - count));
}

// n separators always give n+1 pieces. For example, "a,,b" gives "a", "" and "b", and an empty
// text gives one empty piece.
std::vector<ZnCXString> ZnCXString::split(char separator) const {
    std::vector<ZnCXString> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text_.find(separator, start);
        if (end == std::string::npos) {
            pieces.emplace_back(text_.substr(start));
            return pieces;
        }
        pieces.emplace_back(text_.substr(start, end - start));
        start = end + 1;
    }
}

ZnCXString ZnCXString::replaceAll(const ZnCXString& from, const ZnCXString& to) const {
    // An empty pattern would match at every position without moving start, so the text is returned
    // unchanged.
    if (from.text_.empty())
        return *this;
    std::string result;
    std::size_t start = 0;
    for (;;) {
        std::size_t found = text_.find(from.text_, start);
        if (found == std::string::npos)
            break;
        result.append(text_, start, found - start);
        result += to.text_;
        // The search resumes after the match, so matches never overlap and replaced text is not
        // searched again. For example, "aaa" with "aa" replaced by "b" gives "ba".
        start = found + from.text_.size();
    }
    result.append(text_, start, std::string::npos);
    return ZnCXString(std::move(result));
}

ZnCXString& ZnCXString::operator+=(int number) {
    text_ += std::to_string(number);
    return *this;
}

ZnCXString operator+(const ZnCXString& a, const ZnCXString& b) {
    ZnCXString result(a);
    result += b;
    return result;
}

ZnCXString operator+(const ZnCXString& a, const char* b) {
    ZnCXString result(a);
    result += b;
    return result;
}

ZnCXString operator+(const char* a, const ZnCXString& b) {
    ZnCXString result(a);
    result += b;
    return result;
}

// The number is appended in decimal, so "x" + 12 gives "x12".
ZnCXString operator+(const ZnCXString& a, int number) {
    ZnCXString result(a);
    result += number;
    return result;
}
