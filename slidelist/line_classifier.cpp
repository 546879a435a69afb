/*
 * Sorts one slide-list line into comment, entry or other. A leading ';' makes a comment, which may
 * set a signature or a title from the text after its first '='. Otherwise a line holding '=' is an
 * entry: its name comes before the first '=', its declared size after it, and a nonzero size is
 * checked against the file on disk. Any other line keeps the default fields as other.
 */
#include "slidelist/line_classifier.h"

#include <utility>
#include "platform/base/file_attributes.h"

#include "slidelist/number_text.h"

namespace {

void ClassifyComment(const CString& line, SlideLine& result) {
    result.kind = SlideLineKind::comment;
    const int equals = line.Find(u'=');
    if (equals < 0) {
        return;  // a keyword without "=" carries no value
    }
    const LPCTSTR value = static_cast<LPCTSTR>(line) + equals + 1;
    // The keyword tests search the whole line, so "TITLE" written after the "=" counts as well.
    if (line.Find(u"SIGNATURE") >= 0) {
        result.bSetsSignature = true;
        result.nSignature = ConvertNumber(value);
    }
    if (line.Find(u"TITLE") >= 0) {
        CString title(value);
        // Only one trailing LF is dropped, then spaces; tabs and a CR stay in the title.
        if (!title.IsEmpty() && title[title.GetLength() - 1] == u'\n') {
            title = title.Left(title.GetLength() - 1);
        }
        title.TrimRight(u' ');
        title.TrimLeft(u' ');
        result.bSetsTitle = true;
        result.strTitle = std::move(title);
    }
}

void ClassifyEntry(const CString& line, int equals, const CString& programFolder,
                   SlideLine& result) {
    result.kind = SlideLineKind::entry;
    // Only the low 32 bits of a size take part, compared as 32-bit words.
    result.nDeclaredSize =
        static_cast<UINT>(ConvertNumber(static_cast<LPCTSTR>(line) + equals + 1));
    result.strName = line.Left(equals);
    result.strName.TrimRight(u' ');
    result.strName.TrimLeft(u' ');
    // A name starting with a backslash is kept as an absolute path; "a.jpg" becomes the program
    // folder followed by "a.jpg".
    result.strPath = result.strName[0] == u'\\' ? result.strName : programFolder + result.strName;
    if (result.nDeclaredSize == 0) {
        result.fate = SlideEntryFate::zeroSize;  // never looked up
        return;
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesEx(result.strPath, GetFileExInfoStandard, &info)) {
        result.fate = SlideEntryFate::missing;
        return;
    }
    result.bHasActualSize = true;
    // Only the low word is compared: a file of 4294967306 bytes has a low word of 10 and matches a
    // declared size of 10.
    result.nActualSize = info.nFileSizeLow;
    result.fate = result.nActualSize == result.nDeclaredSize ? SlideEntryFate::accepted
                                                             : SlideEntryFate::sizeMismatch;
}

}  // namespace

SlideLine ClassifySlideLine(const CString& line, const CString& programFolder) {
    SlideLine result;
    // The ';' test comes before the search for '=', so a comment line is never an entry, even when
    // it holds '='.
    if (line[0] == u';') {
        ClassifyComment(line, result);
        return result;
    }
    const int equals = line.Find(u'=');
    if (equals >= 0) {
        ClassifyEntry(line, equals, programFolder, result);
    }
    return result;
}
