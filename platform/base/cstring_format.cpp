// CString::Format: a printf-style formatter over 16-bit text. Numbers are formatted by the C
// library into 8-bit text and widened; %s takes 16-bit text, %S 8-bit text.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/base/cstring.h"
#include "platform/base/text.h"

namespace {

// The parsed parts of one conversion specification. A width of 0 pads nothing. A precision of -1
// means none was given: c_format passes it through `.*`, where the C library treats a negative
// precision as absent.
struct Flags {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool zero = false;
    bool alt = false;
    int width = 0;
    int precision = -1;
    int length = 0;  // -1 h, 0 none, 1 l, 2 ll
};

// The C library's conversion of one number, given the flags of flags and the conversion letter.
template <typename Value>
std::string c_format(const Flags& flags, char conversion, Value value) {
    // Rebuilds a narrow printf format from the parsed flags for the one value.
    std::string format = "%";
    if (flags.left)
        format += '-';
    if (flags.plus)
        format += '+';
    if (flags.space)
        format += ' ';
    if (flags.zero)
        format += '0';
    if (flags.alt)
        format += '#';
    // Width and precision always go as `*` arguments, so one shape serves every spec: %08.3f
    // becomes "%0*.*f" with 8 and 3.
    format += "*.*";
    // Only 64-bit values get "ll"; the floating-point test keeps double, which has the same size,
    // from getting it.
    if constexpr (sizeof(Value) == sizeof(long long) && !std::is_floating_point_v<Value>) {
        format += "ll";
    }
    format += conversion;
    // A 64-byte stack buffer is tried first. snprintf returns the length it needed without the
    // zero, so a result under 64 is complete, and a negative result gives empty text.
    char small[64];
    const int needed =
        std::snprintf(small, sizeof small, format.c_str(), flags.width, flags.precision, value);
    if (needed < 0) {
        return std::string();
    }
    if (static_cast<std::size_t>(needed) < sizeof small) {
        return std::string(small, static_cast<std::size_t>(needed));
    }
    // A longer result, such as %200d, needs a second call into needed + 1 bytes for the
    // terminator, after which the terminator is trimmed off.
    std::string large(static_cast<std::size_t>(needed) + 1, '\0');
    std::snprintf(large.data(), large.size(), format.c_str(), flags.width, flags.precision, value);
    large.resize(static_cast<std::size_t>(needed));
    return large;
}

// Each byte becomes one 16-bit unit. The byte is cast to unsigned first so values above 0x7F are
// not sign-extended.
void append_widened(std::u16string& out, const std::string& narrow) {
    for (const char c : narrow) {
        out += plat::text::widen_cp1252(static_cast<unsigned char>(c));
    }
}

// Pads text to the width, on the left unless the flags says left-aligned.
void append_padded(std::u16string& out, std::u16string_view text, const Flags& flags) {
    // Padding is always spaces, so the 0 flag has no effect on %c, %s or %S. Text longer than the
    // width is never cut here.
    const std::size_t width = flags.width > 0 ? static_cast<std::size_t>(flags.width) : 0;
    const std::size_t pad = text.size() < width ? width - text.size() : 0;
    if (!flags.left)
        out.append(pad, u' ');
    out += text;
    if (flags.left)
        out.append(pad, u' ');
}

}  // namespace

// The result is built in out and assigned only at the end; a null format leaves the string empty.
void CString::Format(LPCTSTR format, ...) {
    std::u16string out;
    if (format == nullptr) {
        m_text = out;
        return;
    }
    va_list args;
    va_start(args, format);
    // Each % consumes flags, width, precision and length, and leaves p on the conversion letter,
    // so the loop's ++p steps past it.
    for (const char16_t* p = format; *p != 0; ++p) {
        if (*p != u'%') {
            out += *p;
            continue;
        }
        ++p;
        Flags flags;
        for (;; ++p) {
            if (*p == u'-')
                flags.left = true;
            else if (*p == u'+')
                flags.plus = true;
            else if (*p == u' ')
                flags.space = true;
            else if (*p == u'0')
                flags.zero = true;
            else if (*p == u'#')
                flags.alt = true;
            else
                break;
        }
        // A negative `*` width means left-aligned with its absolute value: Format("%*d", -5, 42)
        // gives "42   ".
        if (*p == u'*') {
            flags.width = va_arg(args, int);
            if (flags.width < 0) {
                flags.left = true;
                flags.width = -flags.width;
            }
            ++p;
        } else {
            for (; *p >= u'0' && *p <= u'9'; ++p)
                flags.width = flags.width * 10 + (*p - u'0');
        }
        // A '.' with no digits means precision 0. A negative `.*` argument stays negative and so
        // counts as no precision.
        if (*p == u'.') {
            ++p;
            flags.precision = 0;
            if (*p == u'*') {
                flags.precision = va_arg(args, int);
                ++p;
            } else {
                for (; *p >= u'0' && *p <= u'9'; ++p) {
                    flags.precision = flags.precision * 10 + (*p - u'0');
                }
            }
        }
        // A single l leaves length 1, which the integer cases treat like none, so %ld reads an
        // int. Both ll and I64 give 2.
        for (;; ++p) {
            if (*p == u'h')
                flags.length = -1;
            else if (*p == u'l')
                flags.length = flags.length == 1 ? 2 : 1;
            else if (*p == u'I' && p[1] == u'6' && p[2] == u'4') {
                flags.length = 2;
                p += 2;
            } else
                break;
        }
        const char16_t conversion = *p;
        switch (conversion) {
            case u'd':
            case u'i': {
                if (flags.length == 2) {
                    append_widened(out, c_format(flags, 'd', va_arg(args, long long)));
                } else {
                    // With h the value is cut to short and widened back: 70000 with %hd gives
                    // 4464.
                    int value = va_arg(args, int);
                    if (flags.length == -1)
                        value = static_cast<short>(value);
                    append_widened(out, c_format(flags, 'd', value));
                }
                break;
            }
            case u'u':
            case u'x':
            case u'X':
            case u'o': {
                // The letter goes unchanged to the C library, so x and X keep their case.
                const char letter = static_cast<char>(conversion);
                if (flags.length == 2) {
                    append_widened(out, c_format(flags, letter, va_arg(args, unsigned long long)));
                } else {
                    unsigned value = va_arg(args, unsigned);
                    if (flags.length == -1)
                        value = static_cast<unsigned short>(value);
                    append_widened(out, c_format(flags, letter, value));
                }
                break;
            }
            // Floating values arrive as double through varargs, so the length modifiers are
            // ignored here.
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
                append_widened(
                    out, c_format(flags, static_cast<char>(conversion), va_arg(args, double)));
                break;
            case u'p': {
                // Precision is cleared for %p before the pointer is formatted.
                Flags pointer_flags = flags;
                pointer_flags.precision = -1;
                append_widened(out, c_format(pointer_flags, 'p', va_arg(args, void*)));
                break;
            }
            case u'c': {
                // A character arrives promoted to int and is cut back to one 16-bit unit.
                const auto ch = static_cast<char16_t>(va_arg(args, int));
                append_padded(out, std::u16string_view(&ch, 1), flags);
                break;
            }
            case u's': {
                const auto* text = va_arg(args, const char16_t*);
                // A null pointer prints "(null)". Precision counts 16-bit units, so "%.3s" of
                // "abcdef" gives "abc".
                std::u16string_view view = text != nullptr ? text : u"(null)";
                if (flags.precision >= 0) {
                    view = view.substr(0, static_cast<std::size_t>(flags.precision));
                }
                append_padded(out, view, flags);
                break;
            }
            case u'S': {
                // For %S, precision cuts bytes before widening; with one character per byte, that
                // is the same count of characters.
                const auto* text = va_arg(args, const char*);
                std::string narrow = text != nullptr ? text : "(null)";
                if (flags.precision >= 0 &&
                    narrow.size() > static_cast<std::size_t>(flags.precision)) {
                    narrow.resize(static_cast<std::size_t>(flags.precision));
                }
                std::u16string wide;
                append_widened(wide, narrow);
                append_padded(out, wide, flags);
                break;
            }
            case u'%':
                out += u'%';
                break;
            // At a % just before the terminator, p is stepped back so the loop's ++p lands on the
            // terminator again and the loop ends with nothing added.
            case 0:
                --p;  // a lone % at the end: stop at the terminator
                break;
            // Only % and the letter are kept; flags and width between them are dropped, so "%5q"
            // gives "%q". Any `*` arguments have already been consumed.
            default:
                // An unknown conversion is copied as written.
                out += u'%';
                out += conversion;
                break;
        }
    }
    va_end(args);
    // Moved in only once all arguments are read, so a null format is the only path that leaves
    // m_text empty.
    m_text = std::move(out);
}
