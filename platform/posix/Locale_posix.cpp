// Upper-casing on POSIX systems: as Windows does for ASCII, Latin-1 and the full-width Latin
// letters, through a fixed UTF-8 locale for the rest.
#include <locale.h>

#include <cwctype>

#include "platform/Locale.h"

namespace k207::platform {
namespace {

// A fixed UTF-8 locale for the letters beyond Latin-1, so that upper-casing never depends
// on what the process passed to setlocale; (locale_t)0 where no such locale is installed.
locale_t CaseLocale() {
    static const locale_t loc = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        return l != static_cast<locale_t>(0)
                   ? l
                   : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(0));
    }();
    return loc;
}

// Upper case of one unit, as Windows gives it for ASCII, Latin-1 and the full-width Latin
// letters; other letters through the fixed locale.
char16_t UpperUnit(char16_t c) {
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
        (c >= 0xFF41 && c <= 0xFF5A)) {
        return static_cast<char16_t>(c - 0x20);
    }
    if (c == 0xFF) {
        return 0x178; // y with diaeresis
    }
    if (c < 0x100 || (c >= 0xD800 && c <= 0xDFFF)) {
        return c;
    }
    const locale_t loc = CaseLocale();
    if (loc == static_cast<locale_t>(0)) {
        return c;
    }
    const wint_t up = towupper_l(static_cast<wint_t>(c), loc);
    return up < 0x10000 ? static_cast<char16_t>(up) : c;
}

} // namespace

Text UpperCase(std::u16string_view text) {
    Text out(text);
    for (char16_t &c : out) {
        c = UpperUnit(c);
    }
    return out;
}

} // namespace k207::platform
