#include "tools/vistarelle_list/list_report.h"

#include "platform/base/device_path.h"
#include "platform/base/file_attributes.h"
#include "slidelist/line_reader.h"
#include "slidelist/slide_list.h"
#include "tools/vistarelle_list/app_context.h"

namespace listtool {

namespace {

bool is_accepted(const SlideLine& fate) {
    return fate.kind == SlideLineKind::entry && fate.fate == SlideEntryFate::accepted;
}

// The file size to report: the loader's own answer, or the tool's own query for an entry that
// the loader never looks up.
std::optional<std::uint32_t> file_size_of(const SlideLine& fate) {
    if (fate.kind != SlideLineKind::entry) {
        return std::nullopt;
    }
    if (fate.fate != SlideEntryFate::zeroSize) {
        return fate.bHasActualSize ? std::optional<std::uint32_t>(fate.nActualSize) : std::nullopt;
    }
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (!GetFileAttributesEx(fate.strPath, GetFileExInfoStandard, &info)) {
        return std::nullopt;
    }
    return info.nFileSizeLow;
}

// Reads every line as the loader does and classifies it with the loader's own classifier.
void walk_lines(const CString& device_path, ListReport& report) {
    LineReader reader;
    if (!reader.Open(device_path, CFile::typeText)) {
        throw CannotOpen("cannot open " + plat::to_utf8(device_path));
    }
    CString line;
    int number = 0;
    while (reader.ReadLine(line, FALSE)) {
        ReportLine entry{++number, line, ClassifySlideLine(line, report.folder), std::nullopt};
        entry.actual_size = file_size_of(entry.fate);
        if (entry.fate.bSetsSignature) {
            report.signature_declared = entry.fate.nSignature;  // the last one counts
        }
        report.lines.push_back(std::move(entry));
    }
}

std::uint32_t signature_of_accepted(const std::vector<ReportLine>& lines) {
    std::vector<std::uint32_t> sizes;
    for (const ReportLine& line : lines) {
        if (is_accepted(line.fate)) {
            sizes.push_back(line.fate.nDeclaredSize);
        }
    }
    std::uint32_t sum = 0;
    for (const std::uint32_t size : sizes) {
        sum += size % static_cast<std::uint32_t>(sizes.size());
    }
    return sum;
}

void check_agreement(const ListReport& report, BOOL loaded) {
    const bool expected_ok = report.signature_computed ==
                             static_cast<std::uint32_t>(report.signature_declared.value_or(0));
    if (expected_ok != (loaded != FALSE)) {
        throw LoaderDisagrees("the loader's verdict differs from the per-line report");
    }
    if (!loaded) {
        return;
    }
    std::size_t slide = 0;
    for (const ReportLine& line : report.lines) {
        if (!is_accepted(line.fate)) {
            continue;
        }
        if (slide >= report.slides.size() || !(report.slides[slide].path == line.fate.strPath) ||
            report.slides[slide].size != line.fate.nDeclaredSize) {
            throw LoaderDisagrees("the loader accepted other slides than the per-line report");
        }
        ++slide;
    }
    if (slide != report.slides.size()) {
        throw LoaderDisagrees("the loader accepted more slides than the per-line report");
    }
}

}  // namespace

ListReport examine_list(const std::filesystem::path& file) {
    const CString device_path = plat::device_path_from_host(file);
    ListReport report;
    report.folder = loader_program_folder();
    walk_lines(device_path, report);
    report.signature_computed = signature_of_accepted(report.lines);

    SlideList list;
    const BOOL loaded = list.Load(device_path);
    for (INT_PTR i = 0; i < list.m_paths.GetSize(); ++i) {
        report.slides.push_back({list.m_paths[i], list.m_sizes[i]});
    }
    report.ok = loaded != FALSE;
    std::optional<CString> last_title;
    for (const ReportLine& line : report.lines) {
        if (line.fate.bSetsTitle) {
            last_title = line.fate.strTitle;
        }
    }
    if (last_title) {
        // The title as the loader stored it; the last title line's value stays.
        report.title = stored_title();
        if (!report.title || !(*report.title == *last_title)) {
            throw LoaderDisagrees("the loader stored another title than the per-line report");
        }
    }
    check_agreement(report, loaded);
    return report;
}

}  // namespace listtool
