#include "slidelist/number_text.h"

#include <cstdint>
#include <limits>

namespace {

// The white space that the runtime's number conversion skips before a number.
bool IsLeadingSpace(TCHAR ch) {
    return ch == u' ' || (ch >= u'\t' && ch <= u'\r');
}

}  // namespace

LONG ConvertNumber(LPCTSTR text) {
    if (text == nullptr) {
        return 0;
    }
    while (IsLeadingSpace(*text)) {
        ++text;
    }
    bool negative = false;
    if (*text == u'+' || *text == u'-') {
        negative = *text == u'-';
        ++text;
    }
    // Accumulate the magnitude, stopping once it passes the largest one that can be returned,
    // so that any number of digits costs no overflow.
    constexpr std::int64_t kMaxMagnitude = std::int64_t{std::numeric_limits<LONG>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; *text >= u'0' && *text <= u'9'; ++text) {
        if (magnitude <= kMaxMagnitude) {
            magnitude = magnitude * 10 + (*text - u'0');
        }
    }
    if (negative) {
        return magnitude >= kMaxMagnitude ? std::numeric_limits<LONG>::min()
                                          : static_cast<LONG>(-magnitude);
    }
    return magnitude > std::numeric_limits<LONG>::max() ? std::numeric_limits<LONG>::max()
                                                        : static_cast<LONG>(magnitude);
}
