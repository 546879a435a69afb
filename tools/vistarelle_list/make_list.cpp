#include "tools/vistarelle_list/make_list.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "platform/base/device_path.h"
#include "platform/gdi/gdi.h"
#include "platform/imgdec/image_decompress.h"
#include "platform/store/replacement_file.h"
#include "tools/listfile/list_text.h"
#include "tools/listfile/list_writer.h"
#include "tools/listfile/natural_order.h"
#include "tools/listfile/picture_entry.h"
#include "tools/listfile/picture_sniff.h"
#include "tools/vistarelle_list/app_context.h"
#include "tools/vistarelle_list/list_report.h"

namespace listtool {

namespace {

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
    const int fd = listfile::open_regular(file);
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
    ~Progress() { clear(); }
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
    std::string sort_key;  // the path below the folder, as the user knows it: "sub/a.jpg"
    CString name;          // as written in the list: the prefix, then "sub\\a.jpg"
    std::filesystem::path path;
};

struct Listing {
    std::vector<Candidate> files;
    std::size_t skipped_folders = 0;  // sub-folders left out, without --recursive
};

// The device path the loader makes of a name written in the list.
CString full_name(const CString& name) {
    return !name.IsEmpty() && name[0] == u'\\' ? name : loader_program_folder() + name;
}

// The files of `folder` in natural name order; with `recursive`, its sub-folders' files too,
// each sub-folder's in its place among the names (as a person reads a tree). Symbolic links to
// folders are not followed, so that a link back up cannot make the walk endless.
void collect(const std::filesystem::path& folder, const std::string& relative,
             const CString& prefix, bool recursive, Listing& listing, std::ostream& err) {
    struct Item {
        std::string name;
        std::filesystem::path path;
        bool folder;
    };
    std::vector<Item> items;
    std::error_code error;
    std::filesystem::directory_iterator walk(folder, error);
    for (; !error && walk != std::filesystem::directory_iterator(); walk.increment(error)) {
        std::error_code kind_error;
        const bool is_folder = walk->is_directory(kind_error) && !walk->is_symlink(kind_error);
        if (is_folder || walk->is_regular_file(kind_error)) {
            items.push_back({walk->path().filename().string(), walk->path(), is_folder});
        }
    }
    if (error) {
        if (relative.empty()) {
            throw std::filesystem::filesystem_error("cannot read the folder", folder, error);
        }
        err << "vistarelle-list: skipping " << relative << ": cannot read it: " << error.message()
            << "\n";
        return;
    }
    std::sort(items.begin(), items.end(),
              [](const Item& a, const Item& b) { return listfile::natural_less(a.name, b.name); });
    for (const Item& item : items) {
        const std::string key = relative + item.name;
        const CString name = prefix + plat::from_utf8(item.name);
        if (!item.folder) {
            listing.files.push_back({key, name, item.path});
        } else if (!recursive) {
            ++listing.skipped_folders;
        } else if (const auto reason = listfile::unlistable_folder(
                       name + CString(u'\\'), full_name(name + CString(u'\\')), item.path)) {
            err << "vistarelle-list: skipping " << key
                << "/: the folder cannot be named in a list: " << *reason << "\n";
        } else {
            collect(item.path, key + '/', name + CString(u'\\'), recursive, listing, err);
        }
    }
}

// The entry for one file, or nothing (with a warning) when it cannot be listed.
std::optional<listfile::Entry> entry_for(const Candidate& file, std::ostream& err) {
    const auto skip = [&](const std::string& reason) {
        err << "vistarelle-list: skipping " << file.sort_key << ": " << reason << "\n";
        return std::nullopt;
    };
    auto entry = listfile::entry_for(file.path, file.name, full_name(file.name));
    if (const auto* unlistable = std::get_if<listfile::Unlistable>(&entry)) {
        return skip(unlistable->reason);
    }
    if (!decodes(file.path)) {
        return skip("it starts like a picture but does not decode");
    }
    return std::get<listfile::Entry>(std::move(entry));
}

// Writes the list beside its final place and checks it there through the loader; only a list
// that verifies replaces what was there, in one step, so a failure leaves the old list whole.
int write_list(const MakeOptions& options, const std::string& text, std::size_t count,
               std::ostream& out, std::ostream& err) {
    const std::filesystem::path target = std::filesystem::absolute(options.output);
    const std::filesystem::path temp = plat::store::replacement_path(target);
    const auto fail = [&](const std::string& message) {
        ::unlink(temp.c_str());
        err << "vistarelle-list: " << message << "\n";
        return 1;
    };
    plat::store::remove_dead_replacements(target);
    // A list replaced with --force keeps its permission bits, as the settings store's file does.
    std::optional<mode_t> mode;
    struct stat old_list {};
    if (::stat(target.c_str(), &old_list) == 0 && S_ISREG(old_list.st_mode)) {
        mode = old_list.st_mode & 07777;
    }
    if (const int error = plat::store::write_replacement(target, text, mode)) {
        return fail("cannot write " + options.output.string() + ": " +
                    std::generic_category().message(error) + "; nothing was changed");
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
                                  std::generic_category().message(errno));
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
        title = listfile::to_list_bytes(wide);
        if (!title || wide.Find(u'\r') >= 0 || wide.Find(u'\n') >= 0) {
            err << "vistarelle-list: the title must be one line of Windows-1252 characters\n";
            return 2;
        }
        if (title->size() + 7 > listfile::kLongestWholeLine) {
            err << "vistarelle-list: the title is too long\n";
            return 2;
        }
    }
    const std::filesystem::file_status standing =
        std::filesystem::symlink_status(options.output, error);
    if (standing.type() == std::filesystem::file_type::directory) {
        err << "vistarelle-list: " << options.output.string()
            << " is a folder, not a list; remove or rename it, or write the list elsewhere "
               "with -o FILE\n";
        return 1;
    }
    if (std::filesystem::exists(standing) && !options.force) {
        err << "vistarelle-list: " << options.output.string()
            << " exists; use --force to replace it\n";
        return 1;
    }

    const std::filesystem::path list_folder =
        std::filesystem::absolute(options.output).lexically_normal().parent_path();
    std::filesystem::create_directories(list_folder, error);
    if (!listfile::leads_back(full_name(CString()), list_folder)) {
        err << "vistarelle-list: the viewer could not read a list in " << list_folder.string()
            << ": read back, the folder's name would lead elsewhere (a backslash in a folder's "
               "name splits it in two)\n";
        return 1;
    }

    const CString prefix = name_prefix(options.folder, options.output);
    std::vector<listfile::Entry> entries;
    Listing listing;
    if (const auto reason =
            listfile::unlistable_folder(prefix, full_name(prefix), options.folder)) {
        err << "vistarelle-list: skipping every picture of " << options.folder.string()
            << ": the folder cannot be named in a list: " << *reason << "\n";
    } else {
        collect(options.folder, std::string(), prefix, options.recursive, listing, err);
        Progress progress(listing.files.size());
        std::size_t done = 0;
        for (const Candidate& file : listing.files) {
            progress.step(++done);
            if (!listfile::starts_like_picture(file.path)) {
                continue;
            }
            std::ostringstream warning;
            if (auto entry = entry_for(file, warning)) {
                entries.push_back(std::move(*entry));
            }
            if (!warning.str().empty()) {
                progress.clear();
                err << warning.str();
            }
        }
    }
    const std::string skipped =
        listing.skipped_folders == 0
            ? std::string()
            : std::to_string(listing.skipped_folders) +
                  (listing.skipped_folders == 1 ? " sub-folder" : " sub-folders") + " of " +
                  options.folder.string() + " skipped (--recursive takes their pictures too)";
    if (entries.empty()) {
        err << "vistarelle-list: no picture of " << options.folder.string()
            << " can be listed; nothing was written"
            << (skipped.empty() ? std::string() : "; " + skipped) << "\n";
        return 1;
    }
    if (!skipped.empty()) {
        err << "vistarelle-list: " << skipped << "\n";
    }

    const std::string text = listfile::format_list(title, entries);
    return write_list(options, text, entries.size(), out, err);
}

}  // namespace listtool
