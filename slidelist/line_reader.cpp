#include "slidelist/line_reader.h"

#include <cstring>
#include <type_traits>

namespace {
constexpr unsigned kCarriageReturn = 13;
constexpr unsigned kLineFeed = 10;
}  // namespace

LineReader::LineReader() : m_buffer{}, m_nCount(0), m_nPos(0) {}

LineReader::~LineReader() = default;

BOOL LineReader::Open(LPCTSTR file_name, UINT open_flags, CFileException* error) {
    return CFile::Open(file_name, open_flags & ~typeText, error);
}

void LineReader::WriteLine(const char* text) {
    if (text != nullptr) {
        Write(text, static_cast<UINT>(std::strlen(text)));
    }
    static constexpr char kLineEnd[] = {'\r', '\n'};
    Write(kLineEnd, sizeof kLineEnd);
}

void LineReader::WriteLine(LPCTSTR text) {
    if (text != nullptr) {
        // Low byte first whatever the host's byte order, in chunks to bound the local buffer.
        BYTE bytes[kBufferBytes];
        std::size_t filled = 0;
        for (LPCTSTR unit = text; *unit != 0; ++unit) {
            bytes[filled++] = static_cast<BYTE>(*unit & 0xFF);
            bytes[filled++] = static_cast<BYTE>(*unit >> 8);
            if (filled == sizeof bytes) {
                Write(bytes, static_cast<UINT>(filled));
                filled = 0;
            }
        }
        if (filled > 0) {
            Write(bytes, static_cast<UINT>(filled));
        }
    }
    static constexpr BYTE kLineEnd[] = {13, 0, 10, 0};
    Write(kLineEnd, sizeof kLineEnd);
}

BOOL LineReader::ReadLine(CString& line, BOOL wide) {
    // One fixed local buffer serves both widths; the string's own storage is the only
    // allocation.
    union {
        char narrow[512];
        TCHAR wide[256];
    } local;
    if (wide) {
        if (ReadLine(local.wide, kWideUnits) == nullptr) {
            return FALSE;
        }
        line = local.wide;
    } else {
        if (ReadLine(local.narrow, kBufferBytes) == nullptr) {
            return FALSE;
        }
        line = local.narrow;
    }
    return TRUE;
}

template <>
char LineReader::UnitAt<char>(int index) const {
    return static_cast<char>(m_buffer[index]);
}

template <>
TCHAR LineReader::UnitAt<TCHAR>(int index) const {
    return static_cast<TCHAR>(m_buffer[2 * index] | (m_buffer[2 * index + 1] << 8));
}

template <typename Unit>
void LineReader::Refill() {
    const UINT bytes = Read(m_buffer, kBufferBytes);
    m_nPos = 0;
    // A trailing odd byte of a 16-bit read is dropped.
    m_nCount = static_cast<int>(bytes / sizeof(Unit));
}

template <typename Unit>
Unit* LineReader::ReadUnits(Unit* buffer, int capacity) {
    // Nothing can be stored without room for the zero; a capacity of 0 stores nothing at all.
    if (buffer == nullptr || capacity < 1) {
        return nullptr;
    }
    // The two widths are not meant to be mixed on one reader; should a 16-bit read follow an
    // 8-bit refill, keep the byte count from reaching past the buffer.
    constexpr int kCapacityUnits = kBufferBytes / static_cast<int>(sizeof(Unit));
    if (m_nCount > kCapacityUnits) {
        m_nCount = kCapacityUnits;
        m_nPos = m_nPos < m_nCount ? m_nPos : m_nCount;
    }
    const int limit = capacity - 1;
    int stored = 0;
    while (stored < limit) {
        if (m_nPos == m_nCount) {
            Refill<Unit>();
        }
        if (m_nCount == 0) {
            break;
        }
        const Unit unit = UnitAt<Unit>(m_nPos++);
        const auto value = static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(unit));
        if (value == kCarriageReturn || value == kLineFeed) {
            // The look-ahead sees only what is already in the buffer.
            if (m_nPos < m_nCount &&
                static_cast<std::make_unsigned_t<Unit>>(UnitAt<Unit>(m_nPos)) == kLineFeed) {
                ++m_nPos;
            }
            buffer[stored++] = static_cast<Unit>(kLineFeed);
            break;
        }
        buffer[stored++] = unit;
    }
    buffer[stored] = 0;
    return stored > 0 ? buffer : nullptr;
}

char* LineReader::ReadLine(char* buffer, int capacity) {
    return ReadUnits(buffer, capacity);
}

TCHAR* LineReader::ReadLine(TCHAR* buffer, int capacity) {
    return ReadUnits(buffer, capacity);
}
