/*
 * Implements the framework string class on a std::u16string of UTF-16 code units, with conversion
 * to and from UTF-8. Narrow text is widened byte by byte through the cp1252 table, and a null
 * pointer always reads as an empty string, except that the LPCTSTR constructor treats a
 * resource-id pointer as an id to load. Left, Mid and Right clamp their indexes and counts, while
 * GetAt and SetAt throw on indexes outside their range. The UTF-8 conversions replace lone
 * surrogates and malformed sequences with U+FFFD, so every input converts.
 */
#include "platform/base/cstring.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/base/resources.h"
#include "platform/base/text.h"

namespace {

// Each byte becomes exactly one code unit, so the result is as long as the narrow text up to its
// first zero byte. Null gives an empty string.
std::u16string widen(const char* text) {
    std::u16string result;
    if (text == nullptr) {
        return result;
    }
    const std::size_t length = std::strlen(text);
    result.resize(length);
    for (std::size_t i = 0; i < length; ++i) {
        result[i] = plat::text::widen_cp1252(static_cast<unsigned char>(text[i]));
    }
    return result;
}

// Every LPCTSTR overload goes through this, which is why null acts as "" throughout.
std::u16string_view view_of(LPCTSTR text) {
    return text == nullptr ? std::u16string_view() : std::u16string_view(text);
}

// Clamps a framework index or count to 0..limit.
std::size_t clamp_to(int value, std::size_t limit) {
    // For example, clamp_to(-3, 5) gives 0 and clamp_to(9, 5) gives 5.
    if (value < 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(value), limit);
}

}  // namespace

CString::CString(LPCTSTR text) {
    // A pointer value that passes IS_INTRESOURCE is a string id, not text. If the id is not found,
    // LoadString leaves the new string empty.
    if (text != nullptr && IS_INTRESOURCE(text)) {
        LoadString(static_cast<UINT>(reinterpret_cast<std::uintptr_t>(text)));
    } else {
        m_text = view_of(text);
    }
}

CString::CString(const char* text) : m_text(widen(text)) {}

CString::CString(LPCTSTR text, int length) {
    // The caller must supply at least length units. Embedded zeros are copied too. A null text or
    // a length of 0 or less gives an empty string.
    if (text != nullptr && length > 0) {
        m_text.assign(text, static_cast<std::size_t>(length));
    }
}

CString::CString(TCHAR ch, int repeat) {
    // A repeat of 0 or less gives an empty string.
    if (repeat > 0) {
        m_text.assign(static_cast<std::size_t>(repeat), ch);
    }
}

CString::CString(std::u16string_view text) : m_text(text) {}

CString& CString::operator=(LPCTSTR text) {
    // The text may point into this string.
    m_text = std::u16string(view_of(text));
    return *this;
}

CString& CString::operator=(const char* text) {
    m_text = widen(text);
    return *this;
}

CString& CString::operator=(TCHAR ch) {
    m_text.assign(1, ch);
    return *this;
}

void CString::Empty() {
    // Swapping with a fresh string releases the storage as well as the length.
    std::u16string().swap(m_text);
}

// The index just past the end reads the terminating zero, so that looking at the first
// character of an empty string is safe; any other index outside the string throws.
TCHAR CString::GetAt(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) > m_text.size()) {
        throw std::out_of_range("CString::GetAt");
    }
    return m_text.c_str()[index];
}

void CString::SetAt(int index, TCHAR ch) {
    // Unlike GetAt, the index equal to the length is rejected, since the terminator cannot be
    // written.
    if (index < 0 || static_cast<std::size_t>(index) >= m_text.size()) {
        throw std::out_of_range("CString::SetAt");
    }
    m_text[static_cast<std::size_t>(index)] = ch;
}

int CString::Find(TCHAR ch, int start) const {
    if (start < 0) {
        start = 0;
    }
    // A start past the end makes find return npos, so the result is -1.
    const auto at = m_text.find(ch, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR sub, int start) const {
    if (sub == nullptr) {
        return -1;
    }
    if (start < 0) {
        start = 0;
    }
    // For a start equal to the length, an empty sub is found there and that index is returned.
    if (static_cast<std::size_t>(start) > m_text.size()) {
        return -1;
    }
    const auto at = m_text.find(sub, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
    const auto at = m_text.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const {
    return CString(std::u16string_view(m_text).substr(0, clamp_to(count, m_text.size())));
}

CString CString::Mid(int first) const {
    // Passes the whole length as the count, and Mid clamps it to what remains.
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const {
    const std::size_t start = clamp_to(first, m_text.size());
    // The count is clamped to the units left after start. For example, "hello".Mid(3, 10) gives
    // start 3, length min(10, 2) = 2, so "lo"; Mid(-1, 2) starts at 0.
    const std::size_t length = clamp_to(count, m_text.size() - start);
    return CString(std::u16string_view(m_text).substr(start, length));
}

CString CString::Right(int count) const {
    const std::size_t length = clamp_to(count, m_text.size());
    // For example, "abc".Right(9) clamps the length to 3 and returns the whole string.
    return CString(std::u16string_view(m_text).substr(m_text.size() - length));
}

namespace {

template <typename Predicate>
void trim_left_if(std::u16string& text, Predicate drop) {
    // Counts the leading units to drop, then erases them in one step.
    std::size_t first = 0;
    while (first < text.size() && drop(text[first])) {
        ++first;
    }
    text.erase(0, first);
}

template <typename Predicate>
void trim_right_if(std::u16string& text, Predicate drop) {
    std::size_t end = text.size();
    while (end > 0 && drop(text[end - 1])) {
        --end;
    }
    text.resize(end);
}

bool is_one_of(LPCTSTR targets, char16_t ch) {
    // Null targets drop nothing. The set is read only up to its first zero unit.
    return targets != nullptr && std::u16string_view(targets).find(ch) != std::u16string_view::npos;
}

}  // namespace

CString& CString::TrimLeft() {
    trim_left_if(m_text, plat::text::is_space);
    return *this;
}

CString& CString::TrimRight() {
    trim_right_if(m_text, plat::text::is_space);
    return *this;
}

CString& CString::TrimLeft(TCHAR target) {
    trim_left_if(m_text, [target](char16_t ch) { return ch == target; });
    return *this;
}

CString& CString::TrimRight(TCHAR target) {
    trim_right_if(m_text, [target](char16_t ch) { return ch == target; });
    return *this;
}

CString& CString::TrimLeft(LPCTSTR targets) {
    const std::u16string set(view_of(targets));  // targets may point into this string
    trim_left_if(m_text, [&set](char16_t ch) { return is_one_of(set.c_str(), ch); });
    return *this;
}

CString& CString::TrimRight(LPCTSTR targets) {
    const std::u16string set(view_of(targets));
    trim_right_if(m_text, [&set](char16_t ch) { return is_one_of(set.c_str(), ch); });
    return *this;
}

CString& CString::MakeUpper() {
    // Each UTF-16 unit is mapped on its own, so the length never changes.
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), plat::text::to_upper);
    return *this;
}

CString& CString::MakeLower() {
    std::transform(m_text.begin(), m_text.end(), m_text.begin(), plat::text::to_lower);
    return *this;
}

// On a missing id, the text is left unchanged.
BOOL CString::LoadString(UINT id) {
    const auto text = plat::resources::find_string(id);
    if (!text) {
        return FALSE;
    }
    m_text = *text;
    return TRUE;
}

CString& CString::operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(LPCTSTR text) {
    m_text += std::u16string(view_of(text));
    return *this;
}

CString& CString::operator+=(TCHAR ch) {
    m_text += ch;
    return *this;
}

CString& CString::operator+=(const char* text) {
    m_text += widen(text);
    return *this;
}

int CString::Compare(LPCTSTR other) const {
    // Orders by code unit value, then reduces the result to -1, 0 or 1.
    const int order = std::u16string_view(m_text).compare(view_of(other));
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCTSTR other) const {
    return plat::text::compare_no_case(m_text, view_of(other));
}

LPTSTR CString::GetBuffer(int min_length) {
    // Only grows, padding with zero units. The returned pointer is valid until the next change of
    // length.
    if (min_length > GetLength()) {
        m_text.resize(static_cast<std::size_t>(min_length));
    }
    return m_text.data();
}

void CString::ReleaseBuffer(int new_length) {
    // With a negative length, the string is cut at the first zero unit in the buffer. For example,
    // after GetBuffer(10) and writing "ab\0", the length becomes 2.
    if (new_length < 0) {
        m_text.resize(std::u16string_view(m_text.c_str()).size());
    } else {
        // Never lengthens: a length past the current size keeps the current size.
        m_text.resize(std::min(static_cast<std::size_t>(new_length), m_text.size()));
    }
}

LPTSTR CString::GetBufferSetLength(int length) {
    // A negative length counts as 0. New units are zero.
    m_text.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
    return m_text.data();
}

CString operator+(const CString& a, const CString& b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(const CString& a, LPCTSTR b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(LPCTSTR a, const CString& b) {
    // Built through the view constructor, so a null left side is empty and no resource lookup
    // happens.
    CString result(std::u16string_view(view_of(a)));
    result += b;
    return result;
}

CString operator+(const CString& a, TCHAR b) {
    CString result(a);
    result += b;
    return result;
}

CString operator+(TCHAR a, const CString& b) {
    CString result(a, 1);
    result += b;
    return result;
}

bool operator==(const CString& a, const CString& b) {
    // Compares the full contents of both strings.
    return a.str() == b.str();
}
bool operator==(const CString& a, LPCTSTR b) {
    // b is read only up to its first zero unit, and null equals an empty string.
    return a.view() == view_of(b);
}
bool operator<(const CString& a, const CString& b) {
    return a.str() < b.str();
}
bool operator<(const CString& a, LPCTSTR b) {
    return a.view() < view_of(b);
}
bool operator<(LPCTSTR a, const CString& b) {
    return view_of(a) < b.view();
}

namespace plat {

std::string to_utf8(const CString& text) {
    return to_utf8(text.view());
}

std::string to_utf8(std::u16string_view text) {
    std::string out;
    // Each unit yields at least one byte, so this is a lower bound.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one combines into one code point. For example, D83D
        // DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // Reached only from a surrogate pair, so the code point is at most 0x10FFFF and fits
            // in four bytes.
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

namespace {

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input gives U+FFFD for one byte.
char32_t decode_utf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        minimum = 0x10000;
    } else {
        ++i;
        return 0xFFFD;
    }
    // All extra bytes must lie inside the text. A sequence cut off at the end consumes only its
    // lead, so the bytes after it are decoded on their own.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = byte(i + static_cast<std::size_t>(k));
        // Only the lead is consumed here, so the offending byte is examined next as a possible
        // lead.
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), values past 0x10FFFF,
    // and encoded surrogates.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

}  // namespace

CString from_utf8(std::string_view text) {
    std::u16string out;
    // Each code unit comes from at least one byte, so the output never has more units than the
    // input has bytes.
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char32_t cp = decode_utf8(text, i);
        // Code points above the BMP are split into a surrogate pair, the inverse of to_utf8. For
        // example, 0x1F600 becomes D83D DE00.
        if (cp >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return CString(std::u16string_view(out));
}

}  // namespace plat
