// The whole verdict on one slide list file: every line's fate, the signatures, the title and
// the slides the loader accepted.
#pragma once

#include <cstdint>
#include <filesystem>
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
    std::vector<ReportLine> lines;
};

// The file cannot be opened.
class CannotOpen : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The per-line report and the loader disagree: a fault of the tool, never of the list.
class LoaderDisagrees : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Examines the list at `file` (a host path) as the viewer would if its program lived in the
// same folder. Needs the application object of app_context.h.
ListReport examine_list(const std::filesystem::path& file);

}  // namespace listtool
