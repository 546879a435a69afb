// The message box: which button each key or tap gives, its place on the screen, and its owner
// disabled while it runs.
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "platform/controls/messagebox.h"

namespace dialogs_test {
namespace {

class MessageBoxTest : public DialogsTest {};

TEST_F(MessageBoxTest, KeysAndTapsGiveTheButtons) {
    struct Case {
        const char* name;
        UINT type;
        std::function<void(plat::host::HeadlessHost&)> input;
        int result;
    };
    const auto press = [](UINT vk) { return [vk](plat::host::HeadlessHost& h) { h.add_key(vk); }; };
    const auto tap = [](int id) {
        return [id](plat::host::HeadlessHost& h) {
            h.add_step([id](plat::host::HeadlessHost& hh) {
                const POINT p = centre_of(GetDlgItem(GetActiveWindow(), id));
                hh.tap(p.x, p.y);
            });
        };
    };
    const std::vector<Case> cases = {
        {"return on OK", MB_OK | MB_ICONERROR, press(VK_RETURN), IDOK},
        {"escape on a lone OK is OK", MB_OK, press(VK_ESCAPE), IDOK},
        {"escape with a Cancel button", MB_OKCANCEL | MB_ICONQUESTION, press(VK_ESCAPE), IDCANCEL},
        {"return on the second default", MB_YESNO | MB_DEFBUTTON2, press(VK_RETURN), IDNO},
        {"a tap on Yes", MB_YESNOCANCEL | MB_ICONWARNING, tap(IDYES), IDYES},
        {"a tap on Retry", MB_RETRYCANCEL, tap(IDRETRY), IDRETRY},
        // Last: once the script has run out the host closes what is left and, as a Yes/No box
        // has no answer to closing, finally quits, which ends the box with 0.
        {"escape without Cancel does nothing", MB_YESNO, press(VK_ESCAPE), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = make_owner();
        bool owner_disabled = false;
        RECT box{};
        host.add_step([&](plat::host::HeadlessHost&) {
            owner_disabled = IsWindowEnabled(owner) == FALSE;
            GetWindowRect(GetActiveWindow(), &box);
        });
        c.input(host);
        const int result = MessageBox(owner, u"Cannot open \"\\a.jpg\": the file was not found.",
                                      u"Vistarelle", c.type);
        EXPECT_EQ(result, c.result);
        EXPECT_TRUE(owner_disabled);
        EXPECT_EQ(IsWindowEnabled(owner), TRUE);
        EXPECT_EQ((box.left + box.right) / 2, 120) << "centred across the screen";
        host.run_until_idle();  // takes a WM_QUIT handed on by the box, if any
        DestroyWindow(owner);
    }
}

}  // namespace
}  // namespace dialogs_test
