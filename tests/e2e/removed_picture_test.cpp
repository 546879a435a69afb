// A picture that disappears after the slide list was verified: the slide change that meets it
// fails with the framework's file exception, which is reported, and the program goes on. Run in
// this process so that the file can be removed between two steps.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/viewer_app.h"
#include "platform/framework/exception_report.h"
#include "tests/e2e/sim_runner.h"
#include "tools/vistarelle_sim/script.h"
#include "tools/vistarelle_sim/session.h"

namespace e2e {
namespace {

CViewerApp g_app;

TEST(RemovedPicture, SlideChangeIsReportedAndTheProgramGoesOn) {
    ShowFolder show("removed");
    show.Make({{"a.jpg", 333, 250}, {"b.png", 120, 90}, {"c.gif", 60, 60}});
    const auto profile = show.Profile({"Full Screen=0"});

    std::istringstream script_text("dump\nkey right\ndump\nkey right\ndump\n");
    const vistarelle::sim::Script script = vistarelle::sim::ParseScript(script_text);
    ASSERT_FALSE(script.error);

    std::vector<std::string> reports;
    plat::framework::set_exception_report_hook([&reports](const CString& text) {
        std::string narrow;
        for (const TCHAR c : std::u16string(static_cast<LPCTSTR>(text))) {
            narrow += c < 0x80 ? static_cast<char>(c) : '?';
        }
        reports.push_back(narrow);
    });
    std::ostringstream dumps;
    std::ostringstream errors;
    vistarelle::sim::SessionOptions options;
    options.program_dir = show.path();
    options.profile = profile;
    options.dump = &dumps;
    options.errors = &errors;
    options.before_step = [&show](const vistarelle::sim::ScriptStep& step) {
        if (step.line == 2) {
            std::filesystem::remove(show.path() / "b.png");
        }
    };
    const int status = vistarelle::sim::RunSession(script, options);
    plat::framework::set_exception_report_hook({});
    ASSERT_EQ(status, 0) << errors.str();

    std::vector<std::string> lines;
    std::istringstream in(dumps.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("b.png"), std::string::npos) << reports[0];
    // The failed change keeps its new index; the picture is gone, the scroll sizes stay.
    EXPECT_EQ(Field(lines[1], "current"), "1");
    EXPECT_EQ(Field(lines[1], "picture"), "null");
    EXPECT_EQ(Field(lines[1], "scroll_size"), "[333,250]");
    EXPECT_EQ(Field(lines[1], "modal"), "null");
    // The next change works as usual.
    EXPECT_EQ(Field(lines[2], "current"), "2");
    EXPECT_EQ(Field(lines[2], "picture"), "[60,60]");
}

}  // namespace
}  // namespace e2e
