// The application object's registration, its names and the wait cursor.

#include <string_view>

#include "platform/base/module.h"
#include "platform/base/resources.h"
#include "platform/framework/profile_hooks.h"
#include "platform/framework/winapp.h"

namespace {

// The frame's resource string: fields separated by line feeds, the first being the
// application's title.
constexpr UINT kFrameResource = 128;
// Large enough for any host path the program may run from.
constexpr DWORD kPathCapacity = 4096;

CWinApp*& current_app() {
    static CWinApp* app = nullptr;
    return app;
}

plat::framework::WaitCursorHook& wait_cursor_hook() {
    static plat::framework::WaitCursorHook hook;
    return hook;
}

std::u16string program_device_path() {
    std::u16string path(kPathCapacity, u'\0');
    const DWORD length = GetModuleFileName(nullptr, path.data(), kPathCapacity);
    path.resize(length);
    return path;
}

// Where the last path part's extension starts, or npos when it has none.
std::size_t extension_start(std::u16string_view path) {
    const std::size_t name = path.rfind(u'\\');
    const std::size_t dot = path.rfind(u'.');
    if (dot == std::u16string_view::npos || (name != std::u16string_view::npos && dot < name)) {
        return std::u16string_view::npos;
    }
    return dot;
}

std::u16string file_title(std::u16string_view path) {
    const std::size_t name = path.rfind(u'\\');
    std::u16string_view title = name == std::u16string_view::npos ? path : path.substr(name + 1);
    const std::size_t dot = title.rfind(u'.');
    return std::u16string(dot == std::u16string_view::npos ? title : title.substr(0, dot));
}

std::u16string title_from_resources() {
    const auto text = plat::resources::find_string(kFrameResource);
    return text ? std::u16string(text->substr(0, text->find(u'\n'))) : std::u16string();
}

}  // namespace

namespace plat::framework {

void set_wait_cursor_hook(WaitCursorHook hook) {
    wait_cursor_hook() = std::move(hook);
}

}  // namespace plat::framework

CWinApp::CWinApp(LPCTSTR lpszAppName) {
    if (lpszAppName != nullptr) {
        m_strAppName = lpszAppName;
        m_pszAppName = m_strAppName.c_str();
    }
    current_app() = this;
}

CWinApp::~CWinApp() {
    if (current_app() == this) {
        current_app() = nullptr;
    }
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

CWinApp* AfxGetApp() {
    return current_app();
}

void CWinApp::InitAppNames() {
    if (m_bNamesKnown) {
        return;
    }
    // Resources register themselves from static objects, as the application object is one;
    // the names are therefore taken here, after static start-up, not in the constructor.
    m_bNamesKnown = true;
    const std::u16string program = program_device_path();
    m_strExeName = file_title(program);
    m_pszExeName = m_strExeName.c_str();

    const std::size_t extension = extension_start(program);
    m_strHelpFilePath = program.substr(0, extension) + u".HLP";
    m_pszHelpFilePath = m_strHelpFilePath.c_str();

    if (m_pszAppName == nullptr) {
        m_strAppName = title_from_resources();
        if (m_strAppName.empty()) {
            m_strAppName = m_strExeName;
        }
        m_pszAppName = m_strAppName.c_str();
    }
    m_pszProfileName = m_pszAppName;
}

void CWinApp::BeginWaitCursor() {
    if (m_nWaitCursorCount++ == 0 && wait_cursor_hook()) {
        wait_cursor_hook()(true);
    }
}

void CWinApp::EndWaitCursor() {
    if (m_nWaitCursorCount == 0) {
        return;
    }
    if (--m_nWaitCursorCount == 0 && wait_cursor_hook()) {
        wait_cursor_hook()(false);
    }
}
