// The program folder as the slide list uses it.
#pragma once

#include "platform/base/cstring.h"

// The folder of a file's full path, ending in a backslash: the text up to the last backslash,
// followed by one backslash. A path without a backslash is returned unchanged; null gives the
// empty string.
CString ProgramFolderOf(LPCTSTR file_path);
