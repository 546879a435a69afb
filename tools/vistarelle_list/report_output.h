// The two ways `check` prints a report: text for people, one JSON object for programs.
#pragma once

#include <string>

#include "tools/vistarelle_list/list_report.h"

namespace listtool {

std::string format_text(const ListReport& report);
std::string format_json(const ListReport& report);

}  // namespace listtool
