// The verified list of pictures from the slide list file: full paths and declared sizes, in the
// order of the file's lines.
#pragma once

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class SlideList {
public:
    // Reads the slide list file at path (a device path). Keeps the entries whose file exists
    // with exactly the declared size, stores the title that the file carries, and checks the
    // signature: TRUE when the file was read and the signature agrees with the accepted
    // entries. On a mismatch both arrays are emptied; a file that cannot be opened leaves them
    // as they are. Appends to the arrays, which are expected to be empty.
    BOOL Load(const CString& path);

    // A copy of path index, or the empty string for an index outside the list.
    CString PathAt(int index) const;

    CStringArray m_paths;  // full path of each accepted picture file
    CUIntArray m_sizes;    // declared byte size of each, equal to its file's size

private:
    static CString ProgramFolder();
    static void StoreTitle(const CString& title);
};
