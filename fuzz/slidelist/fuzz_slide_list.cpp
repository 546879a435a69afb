// Any bytes as a slide list file: the loader and the line reader must neither crash nor keep
// memory for entries they do not accept.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/base/device_path.h"
#include "platform/base/file_attributes.h"
#include "platform/base/module.h"
#include "platform/framework/winapp.h"
#include "platform/store/memory_profile_store.h"
#include "slidelist/line_reader.h"
#include "slidelist/slide_list.h"

namespace {

namespace fs = std::filesystem;

// A program folder with a few pictures that inputs can name, set up once per process.
struct Environment {
    Environment() {
        // A memory file system keeps the many small writes and lookups cheap.
        std::error_code error;
        const fs::path base =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "vistarelle-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        folder = pattern;
        write(folder / "a.jpg", 10);
        write(folder / "B.JPG", 11);
        fs::create_directories(folder / "pics");
        write(folder / "pics" / "c.gif", 12);
        list_path = folder / "Vistarelle.INI";
        list_device_path = plat::device_path_from_host(list_path);
        plat::set_program_path_override(folder / "Vistarelle.exe");
        app.InitAppNames();
        app.SetProfileStore(std::make_shared<plat::store::MemoryProfileStore>());
    }
    ~Environment() {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    static void write(const fs::path& path, std::size_t size) {
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
    }

    fs::path folder;
    fs::path list_path;
    CString list_device_path;
    CWinApp app;
};

Environment& environment() {
    static Environment instance;
    return instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Environment& env = environment();
    {
        std::ofstream out(env.list_path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    SlideList list;
    const BOOL loaded = list.Load(env.list_device_path);
    if (list.m_paths.GetSize() != list.m_sizes.GetSize()) {
        std::abort();
    }
    if (!loaded && list.m_paths.GetSize() != 0) {
        std::abort();  // a failed list is empty
    }
    // Every accepted entry names an existing file of exactly its declared size.
    for (INT_PTR i = 0; i < list.m_sizes.GetSize(); ++i) {
        WIN32_FILE_ATTRIBUTE_DATA info{};
        if (!GetFileAttributesEx(list.PathAt(static_cast<int>(i)), GetFileExInfoStandard, &info) ||
            info.nFileSizeLow != list.m_sizes[i] || list.m_sizes[i] == 0) {
            std::abort();
        }
    }

    // The same bytes as 16-bit text, and in small pieces.
    LineReader wide;
    if (wide.Open(env.list_device_path, CFile::modeRead | CFile::typeText)) {
        CString line;
        std::size_t lines = 0;
        while (wide.ReadLine(line, TRUE)) {
            if (line.GetLength() > 254 || ++lines > size) {
                std::abort();
            }
        }
    }
    LineReader pieces;
    if (pieces.Open(env.list_device_path, CFile::modeRead)) {
        const int capacity = size > 0 ? 1 + data[0] % 8 : 1;
        char buffer[9];
        std::size_t total = 0;
        while (const char* piece = pieces.ReadLine(buffer, capacity)) {
            (void)piece;
            if (++total > size) {
                std::abort();
            }
        }
    }
    return 0;
}
