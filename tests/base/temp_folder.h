// A folder of its own for one test, removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/base/cstring.h"
#include "platform/base/device_path.h"

namespace testing_support {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vistarelle-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        m_path = pattern;
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path& path() const { return m_path; }

    // Writes bytes to a file below the folder, making its folders first; returns its host path.
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view bytes) const {
        const auto full = m_path / relative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return full;
    }
    std::filesystem::path write_sized(const std::filesystem::path& relative,
                                      std::size_t size) const {
        return write(relative, std::string(size, 'x'));
    }
    std::filesystem::path make_folder(const std::filesystem::path& relative) const {
        std::filesystem::create_directories(m_path / relative);
        return m_path / relative;
    }

    // The device path of a host path below the folder.
    CString device(const std::filesystem::path& relative = {}) const {
        return plat::device_path_from_host(relative.empty() ? m_path : m_path / relative);
    }

private:
    std::filesystem::path m_path;
};

}  // namespace testing_support
