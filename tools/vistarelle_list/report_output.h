// The two ways `check` prints a report: text for people, one JSON object for programs. Both
// are written as the list is read, so that a long list is never held whole.
#pragma once

#include <iosfwd>

#include "tools/vistarelle_list/list_report.h"

namespace listtool {

// Each runs the check and returns its verdict; they throw what ListCheck throws, after part of
// the report may have been written.
const ListReport& write_text_report(ListCheck& check, std::ostream& out);
const ListReport& write_json_report(ListCheck& check, std::ostream& out);

}  // namespace listtool
