// Platform-internal: lets a test or benchmark answer GetFileAttributesEx itself, so that the
// cost of what calls the query can be measured apart from the host file system. One hook per
// process; while none is installed the query costs one extra branch.
#pragma once

#include <functional>

#include "platform/base/file_attributes.h"
#include "platform/base/wintypes.h"

namespace plat {

using FileAttributesHook = std::function<BOOL(LPCTSTR file_name, WIN32_FILE_ATTRIBUTE_DATA& info)>;

// Installs the hook for the lifetime of the object and restores the previous one after it.
class ScopedFileAttributesHook {
public:
    explicit ScopedFileAttributesHook(FileAttributesHook hook);
    ScopedFileAttributesHook(const ScopedFileAttributesHook&) = delete;
    ScopedFileAttributesHook& operator=(const ScopedFileAttributesHook&) = delete;
    ~ScopedFileAttributesHook();

private:
    FileAttributesHook m_previous;
};

}  // namespace plat
