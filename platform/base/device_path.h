// Device paths onto host paths. The device writes absolute paths with backslashes and ignores
// the case of names; the host is case-sensitive. This is the one place that maps between them.
#pragma once

#include <filesystem>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

namespace plat {

// \Program Files\Album\a.jpg -> /Program Files/Album/a.jpg. A path that does not exist as spelt
// is resolved without regard to case, one folder at a time; what cannot be resolved is kept as
// spelt. The names a folder holds are read once and kept while the folder stays unchanged, so
// resolving many names in one folder costs about as much as finding them as spelt. A path without a leading backslash is taken relative to the host's current directory.
// A forward slash also separates folders. Null or empty gives an empty path.
std::filesystem::path host_path_from_device(LPCTSTR device_path);

// The reverse: /opt/show/bin/vistarelle -> \opt\show\bin\vistarelle (made absolute first).
CString device_path_from_host(const std::filesystem::path& host_path);

}  // namespace plat
