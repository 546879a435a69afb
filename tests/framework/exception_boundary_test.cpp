// An exception that leaves a message handler is caught where the message was dispatched,
// reported with its own text, and the program goes on.
#include "platform/base/exception.h"
#include "platform/framework/exception_report.h"
#include "platform/framework/message_handlers.h"
#include "tests/framework/framework_fixture.h"
#include "tests/framework/test_windows.h"

namespace {

using namespace framework_test;

// Each exception thrown in these tests names u"\\gone.jpg", so finding the bare file name shows
// the report carries the exception's own text and not a generic message.
bool mentions_gone_file(const std::u16string& report) {
    return report.find(u"gone.jpg") != std::u16string::npos;
}

class ExceptionBoundaryTest : public FrameworkTest {
protected:
    // The window is destroyed only if one exists, so a test whose LoadFrame assertion failed tears
    // down without destroying a window that was never made.
    void TearDown() override {
        if (frame.m_hWnd != nullptr) {
            frame.DestroyWindow();
        }
        FrameworkTest::TearDown();
    }
    TestFrame frame;
};

TEST_F(ExceptionBoundaryTest, ACommandThatThrowsIsReportedAndCountsAsHandled) {
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    // A result of 1 shows the dispatcher treats the throwing command as handled once it has caught
    // and reported the exception.
    EXPECT_EQ(frame.SendMessage(WM_COMMAND, MAKEWPARAM(ID_THROWS, 0), 0), 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(mentions_gone_file(reports[0]));
    // The next command is handled as usual.
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(ID_VIEW_ONLY, 0), 0);
    // The check reads the view's own_route, since this fixture leaves the view's route pointer
    // unset.
    EXPECT_EQ(frame.m_wndView.own_route, (std::vector<std::string>{"view only"}));
}

TEST_F(ExceptionBoundaryTest, ATimerTickThatThrowsLeavesTheLoopRunning) {
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    frame.m_wndView.timer_hook = [](UINT) {
        throw CFileException(CFileException::fileNotFound, -1, u"\\gone.jpg");
    };
    ASSERT_EQ(frame.m_wndView.SetTimer(1, 2000, nullptr), 1u);
    // Two periods of 2000 ms give two ticks, each throwing, so there are two reports; the loop
    // survived the first to deliver the second.
    advance(2000);
    advance(2000);
    EXPECT_EQ(frame.m_wndView.ticks, 2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_TRUE(mentions_gone_file(reports[1]));
}

TEST_F(ExceptionBoundaryTest, FailingTicksDoNotStackReportsWhileOneIsOpen) {
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    frame.m_wndView.timer_hook = [](UINT) {
        throw CFileException(CFileException::fileNotFound, -1, u"\\gone.jpg");
    };
    // The report stays open for three more periods, as a message box would, and its loop keeps
    // delivering the failing ticks.
    plat::framework::set_exception_report_hook([this](const CString& text) {
        reports.emplace_back(static_cast<LPCTSTR>(text));
        advance(6000);
    });
    ASSERT_EQ(frame.m_wndView.SetTimer(1, 2000, nullptr), 1u);
    advance(2000);
    EXPECT_EQ(frame.m_wndView.ticks, 4) << "the ticks went on while the report was open";
    EXPECT_EQ(reports.size(), 1u) << "but opened no report inside the open one";
    // Once it is closed, the next failure is reported again.
    plat::framework::set_exception_report_hook(
        [this](const CString& text) { reports.emplace_back(static_cast<LPCTSTR>(text)); });
    // Ten more seconds give five more failing ticks, and each is now reported because no report is
    // open.
    advance(10000);
    EXPECT_GT(reports.size(), 1u);
}

TEST_F(ExceptionBoundaryTest, AnInitialUpdateThatThrowsLetsTheFrameLoad) {
    // The hook throws from the initial update, yet LoadFrame must still succeed with a window and
    // one counted update.
    frame.m_wndView.initial_update_hook = [] {
        throw CFileException(CFileException::fileNotFound, -1, u"\\gone.jpg");
    };
    EXPECT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    EXPECT_NE(frame.m_hWnd, nullptr);
    EXPECT_EQ(frame.m_wndView.initial_updates, 1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(mentions_gone_file(reports[0]));
}

TEST_F(ExceptionBoundaryTest, APaintThatThrowsIsValidatedAndNotRepeated) {
    ASSERT_TRUE(frame.LoadFrame(128, FWS_ADDTOTITLE));
    frame.ShowWindow(SW_SHOW);
    // This first pump runs the paint that follows showing the frame, so the count reset on the
    // next line starts from a clean state.
    pump();
    frame.m_wndView.draws = 0;
    frame.m_wndView.draw_hook = [](CDC*) { throw CException(); };
    frame.m_wndView.Invalidate(FALSE);
    pump();
    // A second pump would draw again if the failed paint had left the area invalid, so draws == 1
    // shows it was validated.
    pump();
    EXPECT_EQ(frame.m_wndView.draws, 1);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(FrameworkTest, ACreationHandlerThatThrowsFailsTheCreation) {
    struct FailingWnd : CWnd {
        static const plat::framework::MessageMap& GetThisMessageMap() {
            // The map chains to CWnd's map and adds only the create handler, so creation reaches
            // OnCreate and the throw.
            static const plat::framework::MessageMap map{
                &CWnd::GetThisMessageMap(), {plat::framework::on_create(&FailingWnd::OnCreate)}};
            return map;
        }
        const plat::framework::MessageMap* GetMessageMap() const override {
            return &GetThisMessageMap();
        }
        int OnCreate(LPCREATESTRUCT) {
            throw CFileException(CFileException::fileNotFound, -1, u"\\gone.jpg");
        }
    } wnd;
    // CreateEx fails and leaves m_hWnd null rather than keeping a half-made window. The exception
    // is still reported once.
    EXPECT_FALSE(wnd.CreateEx(0, nullptr, nullptr, 0, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(wnd.m_hWnd, nullptr);
    EXPECT_EQ(reports.size(), 1u);
}

// Beside the box, a file exception is told on standard error with the host's name of the file,
// which a shell can use; a file without a name says so.
TEST(FileExceptionNote, NamesTheFileAsTheHostSpellsIt) {
    struct Case {
        int cause;
        const char16_t* device_name;
        std::string note;
    };
    const Case cases[] = {
        {CFileException::fileNotFound, u"\\shows\\spring\\gone.jpg",
         "/shows/spring/gone.jpg: the file was not found"},
        {CFileException::accessDenied, u"\\shows\\locked.jpg",
         std::string("/shows/locked.jpg: ") + plat::file_cause_text(CFileException::accessDenied)},
        {CFileException::fileNotFound, u"", "a file with no name: the file was not found"},
    };
    // Backslashes become slashes, so u"\\shows\\spring\\gone.jpg" is told as
    // "/shows/spring/gone.jpg". An empty name takes the "a file with no name" wording.
    for (const Case& c : cases) {
        const CFileException error(c.cause, -1, c.device_name);
        EXPECT_EQ(plat::framework::file_exception_note(error), c.note);
    }
}

}  // namespace
