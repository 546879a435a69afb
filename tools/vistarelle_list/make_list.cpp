#include "tools/vistarelle_list/make_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/device_path.h"
#include "platform/gdi/gdi.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/imgdec/image_format.h"
#include "tools/listfile/list_writer.h"
#include "tools/vistarelle_list/app_context.h"
#include "tools/vistarelle_list/list_report.h"

namespace listtool {

namespace {

// The reader returns lines of up to this many characters whole; longer ones come in pieces.
constexpr std::size_t kLongestWholeLine = 508;

// 16-bit text back to the list file's 8-bit text: the inverse of the string class's widening,
// which is what the loader applies to every line. Nothing when a character has no byte.
std::optional<std::string> to_list_bytes(const CString& text) {
    static const std::map<char16_t, char> bytes = [] {
        std::map<char16_t, char> table;
        for (int byte = 1; byte < 256; ++byte) {
            const char narrow[2] = {static_cast<char>(byte), 0};
            table.emplace(CString(narrow)[0], static_cast<char>(byte));
        }
        return table;
    }();
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i) {
        const auto found = bytes.find(text[i]);
        if (found == bytes.end()) {
            return std::nullopt;
        }
        out += found->second;
    }
    return out;
}

// Why a name cannot stand in a list that verifies, or nothing when it can. `name` is the
// entry's name as it will be written (the folder prefix included).
std::optional<std::string> unlistable(const CString& file_name, const CString& name,
                                      std::size_t line_bytes) {
    if (file_name.Find(u'\\') >= 0) {
        return "a backslash would split the name into folders";
    }
    if (file_name.Find(u'\r') >= 0 || file_name.Find(u'\n') >= 0) {
        return "a line end in the name would split the line";
    }
    if (name.Find(u'=') >= 0) {
        return "the name contains \"=\", which ends a name";
    }
    if (name[0] == u' ' || name[name.GetLength() - 1] == u' ') {
        return "spaces at the ends of a name are dropped when it is read";
    }
    if (name[0] == u';') {
        return "a line starting with \";\" is a comment";
    }
    if (line_bytes > kLongestWholeLine) {
        return "the line would be longer than " + std::to_string(kLongestWholeLine) +
               " characters and be read in pieces";
    }
    return std::nullopt;
}

// Opens a file for reading without ever waiting (a pipe put in a picture's place meanwhile);
// -1 for anything but a regular file.
int open_regular(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the file starts with the signature of a picture format.
bool looks_like_picture(const std::filesystem::path& file) {
    const int fd = open_regular(file);
    if (fd < 0) {
        return false;
    }
    std::array<std::uint8_t, plat::imgdec::kFormatDetectBytes> head{};
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t done = ::read(fd, head.data() + got, head.size() - got);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            break;
        }
        got += static_cast<std::size_t>(done);
    }
    ::close(fd);
    return plat::imgdec::detect_format(std::span(head.data(), got)) !=
           plat::imgdec::ImageFormat::unknown;
}

// Gives the decoder a picture file's bytes.
DWORD read_picture_data(LPSTR buffer, DWORD max, LPARAM param) {
    const int fd = static_cast<int>(param);
    for (;;) {
        const ssize_t got = ::read(fd, buffer, max);
        if (got >= 0) {
            return static_cast<DWORD>(got);
        }
        if (errno != EINTR) {
            return 0;
        }
    }
}

void ignore_progress(ImageRender*, BOOL, LPARAM) {}

// Whether the viewer's decoder turns the file into a picture: a file that only starts like
// one (cut short, or a start marker followed by nothing) would show as an empty slide.
bool decodes(const std::filesystem::path& file) {
    const int fd = open_regular(file);
    if (fd < 0) {
        return false;
    }
    HBITMAP bitmap = nullptr;
    HRESULT result = -1;
    {
        constexpr DWORD kTransferBytes = 64 * 1024;
        std::vector<BYTE> buffer(kTransferBytes);
        DecompressImageInfo request{};
        request.dwSize = sizeof request;
        request.pbBuffer = buffer.data();
        request.dwBufferMax = kTransferBytes;
        request.phBM = &bitmap;
        request.iBitDepth = 16;
        request.lParam = static_cast<LPARAM>(fd);
        request.iScale = 100;
        request.iMaxWidth = 10000;
        request.iMaxHeight = 10000;
        request.pfnGetData = read_picture_data;
        request.pfnImageProgress = ignore_progress;
        request.crTransparentOverride = 0xFFFFFFFF;
        result = DecompressImageIndirect(&request);
    }
    ::close(fd);
    if (bitmap != nullptr) {
        DeleteObject(bitmap);
    }
    return result >= 0;
}

// One line of progress on a terminal, redrawn in place and cleared at the end.
class Progress {
public:
    explicit Progress(std::size_t total) : total_(total), shown_(::isatty(STDERR_FILENO) != 0) {}
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress() {
        if (shown_ && drawn_) {
            std::fprintf(stderr, "\r\033[K");
        }
    }
    void step(std::size_t done) {
        if (shown_ && (done % 16 == 0 || done == total_)) {
            std::fprintf(stderr, "\rChecking pictures: %zu of %zu\033[K", done, total_);
            drawn_ = true;
        }
    }
    // Before another message, so it does not run into the progress line.
    void clear() {
        if (shown_ && drawn_) {
            std::fprintf(stderr, "\r\033[K");
            drawn_ = false;
        }
    }

private:
    std::size_t total_;
    bool shown_;
    bool drawn_ = false;
};

// How names are written so the loader finds them from the list's folder: bare when the list
// sits beside the pictures, relative below it, else rooted.
CString name_prefix(const std::filesystem::path& folder, const std::filesystem::path& output) {
    const std::filesystem::path pictures = std::filesystem::weakly_canonical(folder);
    const std::filesystem::path list_folder =
        std::filesystem::weakly_canonical(std::filesystem::absolute(output).parent_path());
    if (pictures == list_folder) {
        return CString();
    }
    const std::filesystem::path relative = pictures.lexically_relative(list_folder);
    const bool below = !relative.empty() && *relative.begin() != ".." && relative != ".";
    if (below) {
        CString prefix;
        for (const auto& part : relative) {
            prefix += plat::from_utf8(part.string()) + CString(u'\\');
        }
        return prefix;
    }
    return plat::device_path_from_host(pictures) + CString(u'\\');
}

struct Candidate {
    std::string sort_key;
    std::filesystem::path path;
};

std::vector<Candidate> files_in(const std::filesystem::path& folder) {
    std::vector<Candidate> files;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::error_code error;
        if (item.is_regular_file(error)) {
            files.push_back({item.path().filename().string(), item.path()});
        }
    }
    std::sort(files.begin(), files.end(),
              [](const Candidate& a, const Candidate& b) { return a.sort_key < b.sort_key; });
    return files;
}

// Whether the name, read back by the loader from the list's folder, leads to this very file:
// every part of it, the folders included, must survive the trip through the list's text.
bool leads_back(const CString& name, const std::filesystem::path& file) {
    const CString full =
        !name.IsEmpty() && name[0] == u'\\' ? name : loader_program_folder() + name;
    struct stat wanted {};
    struct stat found {};
    return ::stat(file.c_str(), &wanted) == 0 &&
           ::stat(plat::host_path_from_device(full).c_str(), &found) == 0 &&
           wanted.st_dev == found.st_dev && wanted.st_ino == found.st_ino;
}

// Why the folder part of every name cannot be written, or nothing when it can.
std::optional<std::string> unlistable_folder(const CString& prefix,
                                             const std::filesystem::path& folder) {
    if (!leads_back(prefix, folder)) {
        return "read back from the list, its name would lead elsewhere (a backslash in a "
               "folder's name splits it in two)";
    }
    if (!to_list_bytes(prefix)) {
        return "its name has characters the list's 8-bit text cannot hold";
    }
    if (prefix.Find(u'=') >= 0) {
        return "its name contains \"=\", which ends a name";
    }
    if (prefix.Find(u'\r') >= 0 || prefix.Find(u'\n') >= 0) {
        return "a line end in its name would split the line";
    }
    return std::nullopt;
}

// The entry for one file, or nothing (with a warning) when it cannot be listed.
std::optional<listfile::Entry> entry_for(const Candidate& file, const CString& prefix,
                                         std::ostream& err) {
    const auto skip = [&](const std::string& reason) {
        err << "vistarelle-list: skipping " << file.sort_key << ": " << reason << "\n";
        return std::nullopt;
    };
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file.path, error);
    if (error) {
        return skip("its size cannot be read");
    }
    // The loader compares the low 32 bits of the size; 0 there means "no entry" to it.
    const auto low_bits = static_cast<std::uint32_t>(size & 0xFFFFFFFFu);
    if (low_bits == 0) {
        return skip("the low 32 bits of its size are 0, which a list cannot declare");
    }
    const CString file_name = plat::from_utf8(file.sort_key);
    const CString name = prefix + file_name;
    const std::optional<std::string> bytes = to_list_bytes(name);
    if (!bytes) {
        return skip("the name has characters the list's 8-bit text cannot hold");
    }
    const std::size_t line_bytes =
        bytes->size() + 1 + listfile::declared_size_text(low_bits).size();
    if (const auto reason = unlistable(file_name, name, line_bytes)) {
        return skip(*reason);
    }
    if (!leads_back(name, file.path)) {
        return skip("read back from the list, the name would not lead to this file");
    }
    if (!decodes(file.path)) {
        return skip("it starts like a picture but does not decode");
    }
    return listfile::Entry{*bytes, low_bits};
}

// Writes the list beside its final place and checks it there through the loader; only a list
// that verifies replaces what was there, in one step, so a failure leaves the old list whole.
int write_list(const MakeOptions& options, const std::string& text, std::size_t count,
               std::ostream& out, std::ostream& err) {
    const std::filesystem::path target = std::filesystem::absolute(options.output);
    std::filesystem::path temp = target;
    temp += ".tmp-" + std::to_string(::getpid());
    const auto fail = [&](const std::string& message) {
        ::unlink(temp.c_str());
        err << "vistarelle-list: " << message << "\n";
        return 1;
    };
    {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (fd < 0) {
            return fail("cannot write " + options.output.string() + ": " + std::strerror(errno));
        }
        std::string_view rest = text;
        int write_error = 0;
        while (!rest.empty()) {
            const ssize_t done = ::write(fd, rest.data(), rest.size());
            if (done < 0 && errno == EINTR) {
                continue;
            }
            if (done <= 0) {
                write_error = done < 0 ? errno : ENOSPC;
                break;
            }
            rest.remove_prefix(static_cast<std::size_t>(done));
        }
        if (write_error == 0 && ::fsync(fd) != 0) {
            write_error = errno;
        }
        if (::close(fd) != 0 && write_error == 0) {
            write_error = errno;
        }
        if (write_error != 0) {
            return fail("cannot write " + options.output.string() + ": " +
                        std::strerror(write_error) + "; nothing was changed");
        }
    }

    // Read it back through the loader: a list this tool writes must verify.
    ListCheck check(temp);
    try {
        const ListReport& report = check.run({});
        if (!report.ok || report.slides.size() != count) {
            return fail("the list for " + options.output.string() +
                        " does not verify (a picture changed while it was written?)");
        }
        const std::uint32_t signature = report.signature_computed;
        const bool placed = options.force ? ::rename(temp.c_str(), target.c_str()) == 0
                                          : ::link(temp.c_str(), target.c_str()) == 0;
        if (!placed) {
            return fail(errno == EEXIST
                            ? options.output.string() + " exists; use --force to replace it"
                            : "cannot write " + options.output.string() + ": " +
                                  std::strerror(errno));
        }
        ::unlink(temp.c_str());
        out << "Wrote " << options.output.string() << ": " << count << " pictures, signature "
            << signature << "\n";
        return 0;
    } catch (const ChangedWhileChecked& error) {
        return fail(std::string(error.what()));
    }
}

}  // namespace

int make_list(const MakeOptions& options, std::ostream& out, std::ostream& err) {
    std::error_code error;
    if (!std::filesystem::is_directory(options.folder, error)) {
        err << "vistarelle-list: " << options.folder.string() << " is not a folder\n";
        return 2;
    }
    std::optional<std::string> title;
    if (options.title) {
        const CString wide = plat::from_utf8(*options.title);
        title = to_list_bytes(wide);
        if (!title || wide.Find(u'\r') >= 0 || wide.Find(u'\n') >= 0) {
            err << "vistarelle-list: the title must be one line of Windows-1252 characters\n";
            return 2;
        }
        if (title->size() + 7 > kLongestWholeLine) {
            err << "vistarelle-list: the title is too long\n";
            return 2;
        }
    }
    if (std::filesystem::exists(options.output, error) && !options.force) {
        err << "vistarelle-list: " << options.output.string()
            << " exists; use --force to replace it\n";
        return 1;
    }

    const std::filesystem::path list_folder =
        std::filesystem::absolute(options.output).lexically_normal().parent_path();
    std::filesystem::create_directories(list_folder, error);
    if (!leads_back(CString(), list_folder)) {
        err << "vistarelle-list: the viewer could not read a list in " << list_folder.string()
            << ": read back, the folder's name would lead elsewhere (a backslash in a folder's "
               "name splits it in two)\n";
        return 1;
    }

    const CString prefix = name_prefix(options.folder, options.output);
    std::vector<listfile::Entry> entries;
    if (const auto reason = unlistable_folder(prefix, options.folder)) {
        err << "vistarelle-list: skipping every picture of " << options.folder.string()
            << ": the folder cannot be named in a list: " << *reason << "\n";
    } else {
        const std::vector<Candidate> files = files_in(options.folder);
        Progress progress(files.size());
        std::size_t done = 0;
        for (const Candidate& file : files) {
            progress.step(++done);
            if (!looks_like_picture(file.path)) {
                continue;
            }
            std::ostringstream warning;
            if (auto entry = entry_for(file, prefix, warning)) {
                entries.push_back(std::move(*entry));
            }
            if (!warning.str().empty()) {
                progress.clear();
                err << warning.str();
            }
        }
    }

    const std::string text = listfile::format_list(title, entries);
    return write_list(options, text, entries.size(), out, err);
}

}  // namespace listtool
