#include "platform/name_case.hpp"

#include <locale.h>
#include <wctype.h>

#include "utf8.hpp"

namespace corvalen::platform {

namespace {

// The C.UTF-8 locale's character classes know every Unicode letter's case whatever the user's
// own locale is (a "C" locale knows only ASCII's). Debian always installs it; without it only
// ASCII letters are made small.
locale_t unicodeCaseLocale() {
    static const locale_t locale = [] {
        locale_t found = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        return found != nullptr ? found : newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
    }();
    return locale;
}

}  // namespace

std::string lowerCaseName(std::string_view name) {
    const locale_t locale = unicodeCaseLocale();
    std::string lowered;
    lowered.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        char32_t point = 0;
        const std::size_t length = decodeUtf8At(name, at, point);
        if (length == 0) {
            lowered += name[at++];
            continue;
        }
        if (locale != nullptr) {
            point = static_cast<char32_t>(towlower_l(static_cast<wint_t>(point), locale));
        } else if (point >= 'A' && point <= 'Z') {
            point += 'a' - 'A';
        }
        appendUtf8(point, lowered);
        at += length;
    }
    return lowered;
}

}  // namespace corvalen::platform
