/*
 * Builds the plain-words messages of the framework's exceptions. GetErrorMessage and GetErrorText
 * both get their text from the virtual Describe, so a derived class supplies only Describe.
 * CFileException builds its message from the reason text of its cause and the file name it was
 * given.
 */
#include "platform/base/exception.h"

#include <algorithm>

// The help context is cleared first, so it is set even when FALSE comes back for lack of a buffer.
BOOL CException::GetErrorMessage(LPTSTR buffer, UINT max, UINT* help_context) const {
    if (help_context != nullptr) {
        *help_context = 0;
    }
    if (buffer == nullptr || max == 0) {
        return FALSE;
    }
    const CString text = Describe();
    // The max == 0 case has already returned, so max - 1 cannot wrap. It leaves room for the zero:
    // with max 5, "Cannot open" copies "Cann" and then 0.
    const std::size_t count = std::min<std::size_t>(text.view().size(), max - 1);
    std::copy_n(text.view().data(), count, buffer);
    buffer[count] = 0;
    // TRUE whenever there is a message, even when it was cut to fit.
    return text.IsEmpty() ? FALSE : TRUE;
}

CString CException::GetErrorText() const {
    return Describe();
}

CFileException::CFileException(int cause, LONG os_error, LPCTSTR file_name)
    : m_cause(cause), m_lOsError(os_error), m_strFileName(file_name) {}

namespace {

// Causes that arise while a file is being opened read "Cannot open ..."; the others arise while
// it is in use.
bool is_open_cause(int cause) {
    // Every other cause, including none and genericException, counts as arising while the file is
    // in use.
    switch (cause) {
        case CFileException::fileNotFound:
        case CFileException::badPath:
        case CFileException::tooManyOpenFiles:
        case CFileException::accessDenied:
        case CFileException::sharingViolation:
            return true;
        default:
            return false;
    }
}

}  // namespace

CString CFileException::Describe() const {
    CString text;
    // A cause outside the enum gets the unknown-error text from file_cause_text's default.
    const CString reason(plat::file_cause_text(m_cause));
    if (m_strFileName.IsEmpty()) {
        text = is_open_cause(m_cause) ? "Cannot open the file: " : "File error: ";
    } else {
        // For example, fileNotFound with \a.jpg gives: Cannot open "\a.jpg": the file was not
        // found.
        text = is_open_cause(m_cause) ? "Cannot open \"" : "Cannot use \"";
        text += m_strFileName;
        text += "\": ";
    }
    text += reason;
    text += u'.';
    return text;
}

namespace plat {

// The default shares genericException's text, so any int is accepted.
const char* file_cause_text(int cause) {
    switch (cause) {
        case CFileException::none:
            return "no error occurred";
        case CFileException::fileNotFound:
            return "the file was not found";
        case CFileException::badPath:
            return "all or part of the path is invalid";
        case CFileException::tooManyOpenFiles:
            return "too many files are open";
        case CFileException::accessDenied:
            return "access to the file was denied";
        case CFileException::invalidFile:
            return "the file handle is not valid";
        case CFileException::removeCurrentDir:
            return "the current folder cannot be removed";
        case CFileException::directoryFull:
            return "the folder is full";
        case CFileException::badSeek:
            return "the file position could not be set";
        case CFileException::hardIO:
            return "a hardware error occurred";
        case CFileException::sharingViolation:
            return "the file is in use by another program";
        case CFileException::lockViolation:
            return "a locked region of the file was accessed";
        case CFileException::diskFull:
            return "the disk is full";
        case CFileException::endOfFile:
            return "the end of the file was reached";
        case CFileException::genericException:
        default:
            return "an unknown error occurred";
    }
}

}  // namespace plat
