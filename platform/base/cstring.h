// The framework's string: a sequence of 16-bit characters kept in a std::u16string. 8-bit text
// given to it is widened by the Windows-1252 code page, one character per byte.
#pragma once

#include <compare>
#include <string>
#include <string_view>

#include "platform/base/wintypes.h"

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    ~CString() = default;

    // A null pointer gives the empty string; a small integer made with MAKEINTRESOURCE loads
    // that string resource, as the framework's constructor does.
    CString(LPCTSTR text);      // NOLINT(google-explicit-constructor): framework conversion
    CString(const char* text);  // NOLINT(google-explicit-constructor): widened by code page
    CString(LPCTSTR text, int length);
    CString(TCHAR ch, int repeat = 1);
    explicit CString(std::u16string_view text);

    CString& operator=(LPCTSTR text);
    CString& operator=(const char* text);
    CString& operator=(TCHAR ch);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty() ? TRUE : FALSE; }
    void Empty();

    // GetAt(GetLength()) is the terminating zero; other indexes outside throw out_of_range.
    TCHAR GetAt(int index) const;
    void SetAt(int index, TCHAR ch);
    TCHAR operator[](int index) const { return GetAt(index); }
    operator LPCTSTR() const { return m_text.c_str(); }  // always zero-terminated

    // Searches return the index of the first match, or -1. A start beyond the end finds nothing.
    int Find(TCHAR ch, int start = 0) const;
    int Find(LPCTSTR sub, int start = 0) const;
    int ReverseFind(TCHAR ch) const;

    // Extraction clamps its arguments to the string, as the framework does.
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;

    CString& TrimLeft();  // white space: space, tab, CR, LF, VT, FF
    CString& TrimRight();
    CString& TrimLeft(TCHAR target);
    CString& TrimRight(TCHAR target);
    CString& TrimLeft(LPCTSTR targets);  // any of the characters in targets
    CString& TrimRight(LPCTSTR targets);

    CString& MakeUpper();
    CString& MakeLower();

    // printf-style: %d %i %u %x %X %o %c %s (LPCTSTR) %S (8-bit text) %p %f %e %g %%, with the
    // flags - + space 0 #, width and precision (also as *), and the length modifiers h l ll.
    void Format(LPCTSTR format, ...);
    // Loads a string resource; FALSE (string unchanged) when there is none.
    BOOL LoadString(UINT id);

    CString& operator+=(const CString& other);
    CString& operator+=(LPCTSTR text);
    CString& operator+=(TCHAR ch);
    CString& operator+=(const char* text);

    // Ordinal comparison of the 16-bit units: negative, zero or positive.
    int Compare(LPCTSTR other) const;
    int CompareNoCase(LPCTSTR other) const;

    // Direct access for code that fills the string in place: the buffer holds at least
    // min_length characters plus a zero. ReleaseBuffer(-1) takes the length up to the first zero.
    LPTSTR GetBuffer(int min_length = 0);
    void ReleaseBuffer(int new_length = -1);
    LPTSTR GetBufferSetLength(int length);

    // Access for the platform and tools.
    const std::u16string& str() const { return m_text; }
    std::u16string_view view() const { return m_text; }

private:
    std::u16string m_text;
};

CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
CString operator+(const CString& a, TCHAR b);
CString operator+(TCHAR a, const CString& b);

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator<(const CString& a, const CString& b);
bool operator<(const CString& a, LPCTSTR b);
bool operator<(LPCTSTR a, const CString& b);
// != follows from == through the language's rewriting rules.

namespace plat {

// Conversions for tools and hosts. Invalid UTF-8 becomes U+FFFD; a lone surrogate becomes the
// UTF-8 form of U+FFFD.
std::string to_utf8(const CString& text);
std::string to_utf8(std::u16string_view text);
CString from_utf8(std::string_view text);

}  // namespace plat
