// The framework's exceptions. They are thrown by value and caught as const CException& by the
// framework's exception boundary, which shows the exception's own message.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CException {
public:
    CException() = default;
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
    virtual ~CException() = default;

    // Copies the message, cut to max - 1 characters plus a zero. FALSE when there is no message
    // or no room for one; the help context, when asked for, is set to 0.
    virtual BOOL GetErrorMessage(LPTSTR buffer, UINT max, UINT* help_context = nullptr) const;
    CString GetErrorText() const;

protected:
    // The message of the exception, in plain words; the base has none.
    virtual CString Describe() const { return CString(); }
};

class CFileException : public CException {
public:
    enum {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    explicit CFileException(int cause = none, LONG os_error = -1, LPCTSTR file_name = nullptr);

    int m_cause;
    LONG m_lOsError;
    CString m_strFileName;

protected:
    // e.g. Cannot open "\My Documents\a.jpg": the file was not found.
    CString Describe() const override;
};

namespace plat {
// The plain-words reason of a file exception cause, e.g. "the file was not found".
const char* file_cause_text(int cause);
}  // namespace plat
