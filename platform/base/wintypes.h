// Basic types of the handheld platform as the application sees them: fixed-width integers under
// their platform names, 16-bit text, handles, and the small geometry records.
#pragma once

#include <cstddef>
#include <cstdint>

using BOOL = std::int32_t;
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using HRESULT = std::int32_t;
using COLORREF = std::uint32_t;

// Text is 16-bit throughout; the slide list file is the only 8-bit text.
using WCHAR = char16_t;
using TCHAR = char16_t;
using LPTSTR = TCHAR*;
using LPCTSTR = const TCHAR*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
using LPCVOID = const void*;

// Handles are opaque pointers to distinct incomplete types, so that passing the wrong kind of
// handle fails to compile. GDI objects of every kind pass as HGDIOBJ.
#define VISTARELLE_DECLARE_HANDLE(name) \
    struct name##__;                    \
    using name = name##__*
VISTARELLE_DECLARE_HANDLE(HWND);
VISTARELLE_DECLARE_HANDLE(HDC);
VISTARELLE_DECLARE_HANDLE(HBITMAP);
VISTARELLE_DECLARE_HANDLE(HFONT);
VISTARELLE_DECLARE_HANDLE(HBRUSH);
VISTARELLE_DECLARE_HANDLE(HPEN);
VISTARELLE_DECLARE_HANDLE(HMENU);
VISTARELLE_DECLARE_HANDLE(HINSTANCE);
VISTARELLE_DECLARE_HANDLE(HACCEL);
VISTARELLE_DECLARE_HANDLE(HICON);
VISTARELLE_DECLARE_HANDLE(HCURSOR);
VISTARELLE_DECLARE_HANDLE(HRGN);
#undef VISTARELLE_DECLARE_HANDLE
using HGDIOBJ = void*;
using HMODULE = HINSTANCE;

struct POINT {
    LONG x;
    LONG y;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;

struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};

constexpr WORD LOWORD(std::uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return DWORD{low} | (DWORD{high} << 16); }
constexpr WPARAM MAKEWPARAM(WORD low, WORD high) { return MAKELONG(low, high); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }

// A COLORREF keeps red in the low byte: 0x00BBGGRR.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF{r} | (COLORREF{g} << 8) | (COLORREF{b} << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Resource identifiers travel as pointers whose value is the number.
inline LPCTSTR MAKEINTRESOURCE(UINT id) {
    return reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(LPCTSTR p) { return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0; }
