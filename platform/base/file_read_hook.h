// Platform-internal: lets a test make CFile::Read fail the way a failing disk does, so that
// what callers do when a read throws can be checked. One hook per process; while none is
// installed a read costs one extra branch.
#pragma once

#include <functional>

#include "platform/base/cstring.h"

namespace plat {

// Called at the start of every CFile::Read with the file's name; it may throw.
using FileReadHook = std::function<void(const CString& file_name)>;

// Installs the hook for the lifetime of the object and restores the previous one after it.
class ScopedFileReadHook {
public:
    explicit ScopedFileReadHook(FileReadHook hook);
    ScopedFileReadHook(const ScopedFileReadHook&) = delete;
    ScopedFileReadHook& operator=(const ScopedFileReadHook&) = delete;
    ~ScopedFileReadHook();

private:
    FileReadHook m_previous;
};

}  // namespace plat
