// The framework's file class over a host file descriptor. Names are device paths (see
// device_path.h); reads and writes are raw bytes whatever the text or binary flag.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/cstring.h"
#include "platform/base/exception.h"
#include "platform/base/wintypes.h"

class CFile {
public:
    static constexpr UINT modeRead = 0x0000;
    static constexpr UINT modeWrite = 0x0001;
    static constexpr UINT modeReadWrite = 0x0002;
    static constexpr UINT shareCompat = 0x0000;
    static constexpr UINT shareExclusive = 0x0010;
    static constexpr UINT shareDenyWrite = 0x0020;
    static constexpr UINT shareDenyRead = 0x0030;
    static constexpr UINT shareDenyNone = 0x0040;
    static constexpr UINT modeNoInherit = 0x0080;
    static constexpr UINT modeCreate = 0x1000;
    static constexpr UINT modeNoTruncate = 0x2000;
    static constexpr UINT typeText = 0x4000;
    static constexpr UINT typeBinary = 0x8000;

    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };

    static constexpr int hFileNull = -1;

    CFile();
    // Opens at once; throws CFileException (cause and name) when the file cannot be opened.
    CFile(LPCTSTR file_name, UINT open_flags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    virtual ~CFile();

    // FALSE when the file cannot be opened, with *error filled when given. The empty name fails
    // with fileNotFound; anything but a regular file (a directory, pipe, socket or device)
    // cannot be opened (accessDenied), and opening never waits. Share modes are accepted and
    // not enforced.
    virtual BOOL Open(LPCTSTR file_name, UINT open_flags, CFileException* error = nullptr);
    // Up to count bytes; fewer only at the end of the file. Throws on a read error. Small reads
    // are served from 64 KB read from the host at a time.
    virtual UINT Read(void* buffer, UINT count);
    // All count bytes, or throws (diskFull, accessDenied, hardIO, ...).
    virtual void Write(const void* buffer, UINT count);
    // The low 32 bits of the file's length.
    virtual DWORD GetLength() const;
    std::uint64_t GetLength64() const;
    // The new position from the start; throws badSeek for a position before the start or
    // beyond the 32-bit range.
    virtual LONG Seek(LONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    DWORD SeekToEnd() { return static_cast<DWORD>(Seek(0, end)); }
    virtual DWORD GetPosition() const;
    virtual void Close();
    // Closes without throwing; for cleanup after a failure.
    virtual void Abort();

    CString GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_hFile != hFileNull ? TRUE : FALSE; }

    int m_hFile = hFileNull;  // host file descriptor, hFileNull when none
    BOOL m_bCloseOnDelete = FALSE;

protected:
    [[noreturn]] void ThrowLastError(int host_errno) const;

    CString m_strFileName;

private:
    // One read from the host, retried when interrupted: 0 at the end of the file.
    UINT ReadHost(BYTE* buffer, UINT count);
    UINT TakeReadAhead(BYTE* buffer, UINT count);
    // Puts the host's position back where the caller's reading stands, for anything but a read.
    void GiveBackReadAhead();
    void DropReadAhead() { m_nAheadPos = m_nAheadEnd = 0; }

    // Bytes read from the host before the caller asked for them: m_nAheadPos to m_nAheadEnd.
    std::unique_ptr<BYTE[]> m_pReadAhead;
    UINT m_nAheadPos = 0;
    UINT m_nAheadEnd = 0;
};
