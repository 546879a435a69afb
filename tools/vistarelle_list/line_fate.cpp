/*
 * Mirrors how the loader reads one list line. A line starting with ';' is a comment that may set
 * the signature or the title. A line with '=' is an entry whose declared size is checked against
 * the file found. Any other line stays of kind other. Keywords are found with Find, so they can
 * appear anywhere in the comment, and one comment can set both values.
 */
#include "tools/vistarelle_list/line_fate.h"

#include "platform/base/file_attributes.h"
#include "slidelist/number_text.h"

namespace listtool {

namespace {

LineFate classify_comment(const CString& line) {
    LineFate fate;
    fate.kind = LineKind::comment;
    const int equals = line.Find(u'=');
    if (equals < 0) {
        return fate;  // a keyword without "=" carries no value
    }
    if (line.Find(u"SIGNATURE") >= 0) {
        // The value is the text after the first '=', wherever the keyword stands in the line.
        fate.signature = ConvertNumber(static_cast<LPCTSTR>(line) + equals + 1);
    }
    if (line.Find(u"TITLE") >= 0) {
        CString title(static_cast<LPCTSTR>(line) + equals + 1);
        if (!title.IsEmpty() && title[title.GetLength() - 1] == u'\n') {
            title = title.Left(title.GetLength() - 1);
        }
        title.TrimRight(u' ');
        title.TrimLeft(u' ');
        fate.title = title;
    }
    return fate;
}

}  // namespace

LineFate classify_line(const CString& line, const CString& folder) {
    if (line[0] == u';') {
        return classify_comment(line);
    }
    LineFate fate;
    const int equals = line.Find(u'=');
    if (equals < 0) {
        return fate;
    }
    fate.kind = LineKind::entry;
    fate.declared_size =
        static_cast<std::uint32_t>(ConvertNumber(static_cast<LPCTSTR>(line) + equals + 1));
    fate.name = line.Left(equals);
    fate.name.TrimRight(u' ');
    fate.name.TrimLeft(u' ');
    // A name starting with a backslash is used as a full path; any other is joined to the folder.
    // For example, name "a.jpg" with folder "\\x\\" gives "\\x\\a.jpg".
    fate.path = fate.name[0] == u'\\' ? fate.name : folder + fate.name;
    // The loader does not look at a file whose size converts to 0; the report still says what
    // is there, for the author.
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (GetFileAttributesEx(fate.path, GetFileExInfoStandard, &info)) {
        fate.actual_size = info.nFileSizeLow;
    }
    // The order of these checks matters: a declared size of 0 wins even when the file is missing
    // or differs, and only after that does a failed query count as missing.
    if (fate.declared_size == 0) {
        fate.status = EntryStatus::zero_size;
    } else if (!fate.actual_size) {
        fate.status = EntryStatus::missing;
    } else if (*fate.actual_size != fate.declared_size) {
        fate.status = EntryStatus::size_mismatch;
    } else {
        fate.status = EntryStatus::accepted;
    }
    return fate;
}

}  // namespace listtool
