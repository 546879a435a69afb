// A file read one line at a time, as 8-bit or as 16-bit text, through a 510-byte buffer; it
// can also write lines ending in CR LF. Every line end (CR LF, CR or LF) comes back as one LF.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/base/wintypes.h"

class LineReader : public CFile {
public:
    static constexpr int kBufferBytes = 510;
    static constexpr int kWideUnits = kBufferBytes / 2;

    LineReader();
    ~LineReader() override;

    // Opens as the file class does, without the text-mode flag: the file is always raw bytes.
    BOOL Open(LPCTSTR file_name, UINT open_flags, CFileException* error = nullptr) override;

    // Writes the text (when not null) without its zero, then CR LF.
    virtual void WriteLine(const char* text);
    // The same in 16-bit units, low byte first; CR LF as two 16-bit units.
    virtual void WriteLine(LPCTSTR text);
    // One line into the string, widened from 8-bit text unless wide is set. FALSE, with the
    // string unchanged, at the end of the file. The string ends at a zero unit of the line.
    virtual BOOL ReadLine(CString& line, BOOL wide);
    // One line of at most capacity - 1 bytes plus a zero. Returns buffer when at least one byte
    // was stored, else null. A capacity below 1 stores nothing and returns null.
    virtual char* ReadLine(char* buffer, int capacity);
    // The same with 16-bit units, stored in the file low byte first; capacity counts units.
    virtual TCHAR* ReadLine(TCHAR* buffer, int capacity);

protected:
    BYTE m_buffer[kBufferBytes];
    int m_nCount;  // valid units in m_buffer after the last refill
    int m_nPos;    // index of the next unit to take

private:
    template <typename Unit>
    Unit* ReadUnits(Unit* buffer, int capacity);
    template <typename Unit>
    Unit UnitAt(int index) const;
    template <typename Unit>
    void Refill();
};
