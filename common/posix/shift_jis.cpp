#include "shift_jis.hpp"

#include <iconv.h>

#include <memory>

namespace corvalen {
namespace {

struct IconvCloser {
    void operator()(iconv_t converter) const { iconv_close(converter); }
};

}  // namespace

// glibc's converter for code page 932: plain Shift-JIS lacks the NEC and IBM characters that
// Japanese Windows, where most tags were written, puts in.
std::optional<std::string> shiftJisToUtf8(std::span<const std::uint8_t> bytes) {
    iconv_t opened = iconv_open("UTF-8", "CP932");
    if (opened == iconv_t(-1)) return std::nullopt;  // no converter here: not taken as Shift-JIS
    std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser> converter(opened);
    // Every Shift-JIS character of one or two bytes takes at most three bytes in UTF-8.
    std::string text(bytes.size() * 3, '\0');
    std::string input(bytes.begin(), bytes.end());
    char* in = input.data();
    char* out = text.data();
    std::size_t inLeft = input.size(), outLeft = text.size();
    // A byte outside the code page, or a lead byte without its second byte, fails the call.
    if (iconv(converter.get(), &in, &inLeft, &out, &outLeft) == std::size_t(-1) || inLeft != 0)
        return std::nullopt;
    text.resize(text.size() - outLeft);
    return text;
}

}  // namespace corvalen
