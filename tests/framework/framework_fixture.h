// A window system on a virtual clock with no display, an application object, and a pump that
// dispatches everything due, for the framework's tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/resources.h"
#include "platform/framework/cwnd.h"
#include "platform/framework/exception_report.h"
#include "platform/framework/message_handlers.h"
#include "platform/framework/winapp.h"
#include "platform/window/system.h"
#include "platform/window/user.h"

namespace framework_test {

// The clock moves only when a test says so, or to the next timer when the loop waits; steps
// queued by a test run one at a time whenever the program waits for input.
class TestHost : public plat::window::Host {
public:
    std::uint64_t now_ms() override { return now; }
    void wait(std::optional<std::uint64_t> deadline_ms) override {
        if (!steps.empty()) {
            auto step = std::move(steps.front());
            steps.pop_front();
            step();
            return;
        }
        if (deadline_ms) {
            now = *deadline_ms;
            return;
        }
        throw std::logic_error("the program waits for input that no step gives");
    }
    void present() override { ++presents; }
    void program_ended() override {
        ++programs_ended;
        if (on_program_ended) {
            on_program_ended();
        }
    }

    std::uint64_t now = 0;
    int presents = 0;
    int programs_ended = 0;
    std::function<void()> on_program_ended;
    std::deque<std::function<void()>> steps;
};

class TestApp : public CWinApp {
public:
    TestApp() : CWinApp(u"FrameworkTest") {}
    static const plat::framework::MessageMap& GetThisMessageMap() {
        static const plat::framework::MessageMap map{
            &CWinApp::GetThisMessageMap(),
            {plat::framework::on_command(ID_APP_ABOUT, &TestApp::OnAppAbout)}};
        return map;
    }
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }
    void OnAppAbout() { route.push_back("app about"); }
    std::vector<std::string> route;
    BOOL InitInstance() override { return init ? init(*this) : TRUE; }
    int ExitInstance() override {
        ++exit_calls;
        return CWinApp::ExitInstance();
    }
    std::function<BOOL(TestApp&)> init;
    int exit_calls = 0;
};

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        plat::window::reset();
        plat::window::install_host(&host);
        plat::resources::add_string(128, u"Framework Test\n\nFramework Test");
        plat::framework::set_exception_report_hook(
            [this](const CString& text) { reports.emplace_back(static_cast<LPCTSTR>(text)); });
    }
    void TearDown() override {
        plat::framework::set_exception_report_hook({});
        plat::window::reset();
        plat::window::install_host(nullptr);
    }

    // Dispatches every message that is due now, as the application's loop does. Returns false
    // when WM_QUIT came.
    bool pump() {
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                return false;
            }
            if (!app.PreTranslateMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        return true;
    }

    // Moves the virtual clock on, dispatching what falls due on the way.
    void advance(std::uint64_t ms) {
        const std::uint64_t end = host.now + ms;
        pump();
        while (true) {
            const auto due = plat::window::next_timer_due_ms();
            if (!due || *due > end) {
                break;
            }
            host.now = std::max(host.now, *due);
            pump();
        }
        host.now = end;
        pump();
    }

    TestHost host;
    TestApp app;
    std::vector<std::u16string> reports;
};

}  // namespace framework_test
