// The slide-list tool's check in process: a picture that changes between the tool's own reading
// and the loader's is reported as a change on its line, never as a fault of the tool.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "platform/base/file_attributes_hook.h"
#include "tests/tools/tool_runner.h"
#include "tools/vistarelle_list/app_context.h"
#include "tools/vistarelle_list/list_report.h"

namespace {

using tools_test::ScratchFolder;

TEST(ListCheck, APictureThatChangesMidCheckIsReportedOnItsLine) {
    ScratchFolder folder;
    folder.write("a.jpg", std::string(10, 'a'));
    folder.write("b.jpg", std::string(7, 'b'));
    folder.write("show.ini", ";SIGNATURE=1\r\na.jpg=10\r\nb.jpg=7\r\n");
    const listtool::AppContext context(folder.path());

    struct Case {
        const char* what;
        int answers_before_change;  // queries of b.jpg that see its first size
        int changed_line;           // 0: no change shows
    };
    const Case cases[] = {
        {"nothing changes", 1000, 0},
        {"changes before the loader reads it", 1, 3},
        {"changes after the loader, before the verdict is explained", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int queries = 0;
        const plat::ScopedFileAttributesHook hook(
            [&](LPCTSTR name, WIN32_FILE_ATTRIBUTE_DATA& info) {
                const CString path(name);
                info = {};
                if (path.Right(5) == u"a.jpg") {
                    info.nFileSizeLow = 10;
                } else {
                    info.nFileSizeLow = ++queries <= c.answers_before_change ? 7 : 8;
                }
                return TRUE;
            });
        listtool::ListCheck check(folder.path() / "show.ini");
        if (c.changed_line == 0) {
            const listtool::ListReport& report = check.run({});
            EXPECT_TRUE(report.ok);
            EXPECT_EQ(report.slides.size(), 2u);
            continue;
        }
        try {
            check.run({});
            ADD_FAILURE() << "the change went unnoticed";
        } catch (const listtool::ChangedWhileChecked& changed) {
            EXPECT_EQ(changed.line, c.changed_line);
            EXPECT_NE(std::string(changed.what()).find("b.jpg changed"), std::string::npos)
                << changed.what();
        }
    }
}

}  // namespace
