#include "platform/framework/exception_report.h"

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

}  // namespace

void set_exception_report_hook(ExceptionReportHook report) {
    hook() = std::move(report);
}

void report_exception(const CString& text) {
    if (hook()) {
        hook()(text);
        return;
    }
    CWinApp* app = AfxGetApp();
    HWND owner = app != nullptr && app->m_pMainWnd != nullptr ? app->m_pMainWnd->m_hWnd : nullptr;
    show_message_box(owner, text, app != nullptr ? app->m_pszAppName : nullptr, kOkWithExclamation);
}

}  // namespace plat::framework
