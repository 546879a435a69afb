#include "tools/vistarelle_list/make_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <ostream>
#include <system_error>
#include <vector>

#include "platform/base/device_path.h"
#include "platform/imgdec/image_format.h"
#include "tools/listfile/list_writer.h"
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

bool is_picture(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<std::uint8_t, plat::imgdec::kFormatDetectBytes> head{};
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    return plat::imgdec::detect_format(std::span(head.data(), got)) !=
           plat::imgdec::ImageFormat::unknown;
}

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

    const CString prefix = name_prefix(options.folder, options.output);
    std::vector<listfile::Entry> entries;
    for (const Candidate& file : files_in(options.folder)) {
        if (!is_picture(file.path)) {
            continue;
        }
        const std::uintmax_t size = std::filesystem::file_size(file.path, error);
        if (error || size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
            err << "vistarelle-list: skipping " << file.sort_key
                << ": sizes above 2147483647 bytes cannot be written\n";
            continue;
        }
        const CString file_name = plat::from_utf8(file.sort_key);
        const CString name = prefix + file_name;
        const std::optional<std::string> bytes = to_list_bytes(name);
        if (!bytes) {
            err << "vistarelle-list: skipping " << file.sort_key
                << ": the name has characters the list's 8-bit text cannot hold\n";
            continue;
        }
        const std::size_t line_bytes = bytes->size() + 1 + std::to_string(size).size();
        if (const auto reason = unlistable(file_name, name, line_bytes)) {
            err << "vistarelle-list: skipping " << file.sort_key << ": " << *reason << "\n";
            continue;
        }
        entries.push_back({*bytes, static_cast<std::uint32_t>(size)});
    }

    const std::string text = listfile::format_list(title, entries);
    const std::filesystem::path list_folder =
        std::filesystem::absolute(options.output).parent_path();
    std::filesystem::create_directories(list_folder, error);
    {
        std::ofstream list(options.output, std::ios::binary | std::ios::trunc);
        list.write(text.data(), static_cast<std::streamsize>(text.size()));
        list.close();
        if (!list) {
            err << "vistarelle-list: cannot write " << options.output.string() << "\n";
            return 1;
        }
    }

    // Read it back through the loader: a list this tool writes must verify.
    const ListReport report = examine_list(options.output);
    if (!report.ok || report.slides.size() != entries.size()) {
        err << "vistarelle-list: the list written to " << options.output.string()
            << " does not verify (a picture changed while it was written?)\n";
        return 1;
    }
    out << "Wrote " << options.output.string() << ": " << entries.size() << " pictures, signature "
        << report.signature_computed << "\n";
    return 0;
}

}  // namespace listtool
