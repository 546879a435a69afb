#include "platform/framework/exception_report.h"

#include <cerrno>
#include <cstdio>

#include "platform/base/device_path.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/private/resource_loaders.h"
#include "platform/framework/winapp.h"

namespace plat::framework {

namespace {

ExceptionReportHook& hook() {
    static ExceptionReportHook h;
    return h;
}

constexpr UINT kOkWithExclamation = 0x00000030;  // MB_OK | MB_ICONEXCLAMATION

// A report's message box runs a modal loop that still delivers timer ticks. A tick that fails
// the same way (a slide show stepping onto a picture that has gone) would otherwise open a new
// box inside the open one, and another at every tick, without end. While one report is open,
// further failures are left unreported: the user is already looking at the problem.
bool& report_open() {
    static bool open = false;
    return open;
}

class OpenReport {
public:
    OpenReport() { report_open() = true; }
    ~OpenReport() { report_open() = false; }
    OpenReport(const OpenReport&) = delete;
    OpenReport& operator=(const OpenReport&) = delete;
};

}  // namespace

void set_exception_report_hook(ExceptionReportHook report) {
    hook() = std::move(report);
}

void report_exception(const CString& text, const std::optional<std::string>& note) {
    if (report_open()) {
        return;
    }
    const OpenReport open;
    if (note) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, note->c_str());
    }
    if (hook()) {
        hook()(text);
        return;
    }
    CWinApp* app = AfxGetApp();
    HWND owner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
    show_message_box(owner, text, app != nullptr ? app->m_pszAppName : nullptr, kOkWithExclamation);
}

std::string file_exception_note(const CFileException& error) {
    const std::string cause = plat::file_cause_text(error.m_cause);
    if (error.m_strFileName.IsEmpty()) {
        return "a file with no name: " + cause;
    }
    return plat::host_path_from_device(error.m_strFileName).string() + ": " + cause;
}

}  // namespace plat::framework
