/*
 * Cuts a file path down to its folder, keeping the final backslash.
 */
#include "slidelist/program_folder.h"

CString ProgramFolderOf(LPCTSTR file_path) {
    CString path(file_path);
    const int last = path.ReverseFind(u'\\');
    if (last < 0) {
        return path;
    }
    return path.Left(last + 1);
}
