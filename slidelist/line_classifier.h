// What the slide list loader makes of one line of the slide list file. The loader acts on the
// result and the authors' tool reports it, so the two cannot disagree about a line.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

enum class SlideLineKind { comment, entry, other };

// Why an entry line is or is not kept. A file that cannot be queried counts as missing.
enum class SlideEntryFate { accepted, missing, sizeMismatch, zeroSize };

struct SlideLine {
    SlideLineKind kind = SlideLineKind::other;

    // Comment lines. A line with both words sets both, from the one text after its first "=".
    bool bSetsSignature = false;
    LONG nSignature = 0;
    bool bSetsTitle = false;
    CString strTitle;  // without the line end, spaces removed from both ends

    // Entry lines.
    SlideEntryFate fate = SlideEntryFate::zeroSize;
    CString strName;         // as written, spaces removed from both ends
    CString strPath;         // the full path: the name, behind the program folder when relative
    UINT nDeclaredSize = 0;  // as compared with the file's size, a 32-bit word
    bool bHasActualSize = false;  // the attribute query ran and succeeded
    UINT nActualSize = 0;         // the low 32 bits of the file's size
};

// Classifies a line as the line reader returns it (ending in LF when the file had a line end
// there) against the program folder (ending in a backslash). An entry line with a nonzero size
// costs one file-attribute query; any other line costs none.
SlideLine ClassifySlideLine(const CString& line, const CString& programFolder);
