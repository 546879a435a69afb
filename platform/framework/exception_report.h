// Platform-internal: how the framework tells the user of an exception that left a message
// handler. By default a modal message box shows the exception's own text; tests and the
// simulator install a hook instead.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/exception.h"

namespace plat::framework {

using ExceptionReportHook = std::function<void(const CString& text)>;
// An empty function returns to the message box.
void set_exception_report_hook(ExceptionReportHook report);
// Reports `text` through the hook, or in a message box owned by the main window. `note`, when
// given, goes to standard error as "PROGRAM: note" beside it (once per report, as the box).
void report_exception(const CString& text, const std::optional<std::string>& note = {});

// A file exception in one line for standard error, with the file's name as the host spells it
// (the message box shows the device's path, which a shell cannot use): "/home/a/show/a.jpg: the
// file was not found".
std::string file_exception_note(const CFileException& error);

}  // namespace plat::framework
