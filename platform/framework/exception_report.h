// Platform-internal: how the framework tells the user of an exception that left a message
// handler. By default a modal message box shows the exception's own text; tests and the
// simulator install a hook instead.
#pragma once

#include <functional>

#include "platform/base/cstring.h"

namespace plat::framework {

using ExceptionReportHook = std::function<void(const CString& text)>;
// An empty function returns to the message box.
void set_exception_report_hook(ExceptionReportHook report);
// Reports `text` through the hook, or in a message box owned by the main window.
void report_exception(const CString& text);

}  // namespace plat::framework
