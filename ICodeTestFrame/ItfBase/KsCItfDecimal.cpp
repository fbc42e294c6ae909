#include "ItfBase/KsCItfDecimal.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

// Made once and kept for the process's lifetime; null if the C library cannot make it.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

} // namespace

double itf::readDecimal(const char* text) {
    if (locale_t locale = cLocale())
        return strtod_l(text, nullptr, locale);
    return std::strtod(text, nullptr);
}
