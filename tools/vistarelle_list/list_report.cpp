/*
 * Checks a list in stages on one ListCheck. walk reads every line through the loader's classifier,
 * records each entry's fate and passes each line to the sink. run then sums the signature over
 * accepted entries and loads the same file with SlideList, and check_agreement compares the two
 * results. Any disagreement triggers a second walk in compare mode, which throws
 * ChangedWhileChecked if the list or a picture changed; otherwise LoaderDisagrees is thrown.
 * replay uses that same compare walk, so run must have filled entries_ first.
 */
#include "tools/vistarelle_list/list_report.h"

#include <cstring>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/base/device_path.h"
#include "platform/base/exception.h"
#include "platform/base/file_attributes.h"
#include "slidelist/line_reader.h"
#include "slidelist/slide_list.h"
#include "tools/common/list_advice.h"
#include "tools/vistarelle_list/app_context.h"

namespace listtool {

namespace {

std::size_t hash_of(const CString& path) {
    // Only a hash of each path is kept, which keeps every entry record small even for a huge list.
    return std::hash<std::u16string_view>{}(path.view());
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

}  // namespace

ListCheck::ListCheck(std::filesystem::path file)
    : file_(std::move(file)), device_path_(plat::device_path_from_host(file_)) {}

const ListReport& ListCheck::run(const LineSink& sink) {
    // Everything is reset first, so run can be called again on the same object.
    report_ = ListReport{};
    report_.folder = loader_program_folder();
    entries_.clear();
    last_title_.reset();
    walk(sink, false);

    // The computed signature is the sum, over accepted entries, of each declared size modulo the
    // number of accepted entries. For sizes 10 and 7 with 2 accepted, the sum is 10%2 + 7%2 = 0 +
    // 1 = 1.
    std::uint32_t accepted = 0;
    for (const EntryRecord& entry : entries_) {
        accepted += entry.fate == SlideEntryFate::accepted ? 1 : 0;
    }
    for (const EntryRecord& entry : entries_) {
        if (entry.fate == SlideEntryFate::accepted) {
            // With no accepted entries this line never runs, so the modulo never divides by zero;
            // the unsigned sum wraps at 2^32.
            report_.signature_computed += entry.declared % accepted;
        }
    }

    SlideList list;
    // The real loader reads the file again independently; check_agreement compares its result with
    // the per-line reading.
    const BOOL loaded = list.Load(device_path_);
    report_.slides.reserve(static_cast<std::size_t>(list.m_paths.GetSize()));
    for (INT_PTR i = 0; i < list.m_paths.GetSize(); ++i) {
        // Paths are moved into the report rather than copied, and the list's array is emptied
        // right after.
        report_.slides.push_back({std::move(list.m_paths[i]), list.m_sizes[i]});
    }
    list.m_paths.RemoveAll();
    report_.ok = loaded != FALSE;
    // The stored title is compared only when the file had a title line; stored_title reads it from
    // the in-memory store set up by AppContext.
    if (last_title_) {
        // The title as the loader stored it; the last title line's value stays.
        report_.title = stored_title();
        if (!report_.title || !(*report_.title == *last_title_)) {
            explain_disagreement("the loader stored another title than the per-line report");
        }
    }
    // check_agreement can throw, so report_ is returned only when the loader and the per-line
    // reading agree.
    check_agreement(loaded);
    return report_;
}

void ListCheck::replay(const LineSink& sink) {
    walk(sink, true);
}

// Reads every line as the loader does and classifies it with the loader's own classifier. The
// first reading records each entry's fate; a later one checks that it still holds.
void ListCheck::walk(const LineSink& sink, bool compare) {
    LineReader reader;
    if (!reader.Open(device_path_, CFile::typeText)) {
        if (compare) {
            throw ChangedWhileChecked(0, "the list changed while it was checked");
        }
        const std::filesystem::path folder = file_.parent_path();
        throw CannotOpen("cannot open " + file_.string() + ": " +
                         vistarelle::cli::unopenable_list_advice(
                             file_, folder.empty() ? std::filesystem::path(".") : folder));
    }
    std::size_t next_entry = 0;
    CString line;
    int number = 0;
    try {
        while (reader.ReadLine(line, FALSE)) {
            ReportLine entry{++number, line, ClassifySlideLine(line, report_.folder), std::nullopt};
            entry.actual_size = file_size_of(entry.fate);
            const SlideLine& fate = entry.fate;
            // Signature and title are taken only on the first reading, so a later reading cannot
            // alter what run reports.
            if (!compare) {
                if (fate.bSetsSignature) {
                    report_.signature_declared = fate.nSignature;  // the last one counts
                }
                if (fate.bSetsTitle) {
                    last_title_ = fate.strTitle;
                }
            }
            if (fate.kind == SlideLineKind::entry) {
                const EntryRecord record{number, fate.fate, fate.nDeclaredSize, entry.actual_size,
                                         hash_of(fate.strPath)};
                if (!compare) {
                    entries_.push_back(record);
                } else if (next_entry >= entries_.size() ||
                           entries_[next_entry].line != record.line) {
                    throw ChangedWhileChecked(0, "the list changed while it was checked");
                } else if (entries_[next_entry].fate != record.fate ||
                           entries_[next_entry].actual != record.actual ||
                           entries_[next_entry].path_hash != record.path_hash) {
                    throw ChangedWhileChecked(number, "line " + std::to_string(number) +
                                                          ": the picture " +
                                                          plat::to_utf8(fate.strName) +
                                                          " changed while the list was checked");
                }
                ++next_entry;
            }
            // Every line reaches the sink as it is read, including comments and other lines, and
            // none is kept here.
            if (sink) {
                sink(entry);
            }
        }
    } catch (const CFileException& error) {
        throw CannotOpen("cannot read " + file_.string() + ": " +
                         plat::to_utf8(error.GetErrorText()));
    }
    // Fewer entries than the first reading found also means the list changed.
    if (compare && next_entry != entries_.size()) {
        throw ChangedWhileChecked(0, "the list changed while it was checked");
    }
}

void ListCheck::check_agreement(bool loaded) {
    // A missing signature line counts as 0. So a list with no signature line and no accepted
    // entries, whose computed signature is also 0, is expected to load.
    const bool expected_ok = report_.signature_computed ==
                             static_cast<std::uint32_t>(report_.signature_declared.value_or(0));
    if (expected_ok != loaded) {
        explain_disagreement("the loader's verdict differs from the per-line report");
    }
    if (!loaded) {
        return;
    }
    // Accepted entries must match the loaded slides one for one and in order, by path hash and
    // declared size.
    std::size_t slide = 0;
    for (const EntryRecord& entry : entries_) {
        if (entry.fate != SlideEntryFate::accepted) {
            continue;
        }
        if (slide >= report_.slides.size() ||
            hash_of(report_.slides[slide].path) != entry.path_hash ||
            report_.slides[slide].size != entry.declared) {
            explain_disagreement("the loader accepted other slides than the per-line report");
        }
        ++slide;
    }
    if (slide != report_.slides.size()) {
        explain_disagreement("the loader accepted more slides than the per-line report");
    }
}

// The loader read the list at another moment than the per-line reading: a picture or the list
// that changed in between explains a difference. Only when nothing did is the tool at fault.
void ListCheck::explain_disagreement(const std::string& what) {
    // The compare walk throws ChangedWhileChecked itself when anything changed; only when it
    // returns normally is the tool blamed.
    walk({}, true);
    throw LoaderDisagrees(what);
}

}  // namespace listtool
