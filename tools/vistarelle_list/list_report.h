// The verdict on one slide list file: every line's fate, the signatures, the title and the
// slides the loader accepted. Lines are handed on as they are read and never all kept, so a
// huge list costs memory only for what the loader accepts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/cstring.h"
#include "slidelist/line_classifier.h"

namespace listtool {

struct ReportLine {
    int number = 0;  // from 1
    CString text;    // as the line reader returned it
    SlideLine fate;  // what the loader makes of the line, from the loader's own classification
    // An entry's file size (low 32 bits) as found; none when the query fails. The loader never
    // looks up a file whose size converts to 0; the report still says what is there.
    std::optional<std::uint32_t> actual_size;
};

struct Slide {
    CString path;
    std::uint32_t size = 0;
};

struct ListReport {
    bool ok = false;
    CString folder;  // the program folder the names were resolved against
    std::optional<CString> title;
    std::optional<std::int32_t> signature_declared;
    std::uint32_t signature_computed = 0;
    std::vector<Slide> slides;  // as the loader built them; empty when the list fails
};

using LineSink = std::function<void(const ReportLine&)>;

// The file cannot be opened (or read); the text says why.
class CannotOpen : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-line report and the loader disagree: a fault of the tool, never of the list.
class LoaderDisagrees : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A picture named by the list (line > 0), or the list itself (line 0), changed while the list
// was being checked, so the two readings of it differ.
class ChangedWhileChecked : public std::runtime_error {
public:
    ChangedWhileChecked(int line_number, const std::string& what)
        : std::runtime_error(what), line(line_number) {}
    int line;
};

// Checks the list at `file` (a host path) as the viewer would if its program lived in the same
// folder. Needs the application object of app_context.h.
class ListCheck {
public:
    explicit ListCheck(std::filesystem::path file);

    // Reads the list line by line, handing each line to `sink` (when given) as it is read, then
    // runs the loader itself and compares. Throws CannotOpen, ChangedWhileChecked or
    // LoaderDisagrees.
    const ListReport& run(const LineSink& sink);

    // Reads the lines again for a report that prints them after the verdict; throws
    // ChangedWhileChecked when an entry now comes to something else.
    void replay(const LineSink& sink);

private:
    // What the first reading found for one entry line, kept small.
    struct EntryRecord {
        int line = 0;
        SlideEntryFate fate = SlideEntryFate::missing;
        std::uint32_t declared = 0;
        std::optional<std::uint32_t> actual;
        std::size_t path_hash = 0;
    };

    void walk(const LineSink& sink, bool compare);
    void check_agreement(bool loaded);
    [[noreturn]] void explain_disagreement(const std::string& what);

    std::filesystem::path file_;
    CString device_path_;
    ListReport report_;
    std::vector<EntryRecord> entries_;
    std::optional<CString> last_title_;
};

// Why a host path cannot be opened as a list, in a few words ("no such file", "a named pipe,
// not a file", ...).
std::string why_unopenable(const std::filesystem::path& file);

}  // namespace listtool
