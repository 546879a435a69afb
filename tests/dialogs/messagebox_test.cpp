// The message box: which button each key or tap gives, its place on the screen, and its owner
// disabled while it runs.
#include <algorithm>
#include <string>
#include <vector>

#include "dialogs_fixture.h"
#include "platform/controls/messagebox.h"
#include "platform/gdi/gdi.h"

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

// Whatever its shape, the text is seen whole: a long word is broken inside, and the box grows
// up to the whole screen, keeping its button on it.
TEST_F(MessageBoxTest, TheWholeTextIsSeen) {
    std::u16string many_lines;
    for (int i = 0; i < 40; ++i) {
        many_lines += u"line\n";
    }
    many_lines += u"last";
    struct Case {
        const char* name;
        std::u16string text;
        int min_lines;  // the text needs at least this many lines
        bool whole_screen;
    };
    const std::vector<Case> cases = {
        {"a short text", u"Done.", 1, false},
        {"a path without spaces",
         u"Cannot open \"\\Storage Card\\Pictures\\Holidays-2026-summer-by-the-sea\\"
         u"harbour-at-dusk-from-the-lighthouse.jpg\": the file was not found.",
         4, false},
        {"many lines", many_lines, 41, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND owner = make_owner();
        RECT box{};
        RECT text{};
        RECT button{};
        int ink_in_last_line = 0;
        host.add_step([&](plat::host::HeadlessHost& h) {
            HWND window = GetActiveWindow();
            GetWindowRect(window, &box);
            GetWindowRect(GetDlgItem(window, 0xFFFF), &text);
            GetWindowRect(GetDlgItem(window, IDOK), &button);
            // The text's lowest line: the static's last 16 pixels, less what the whole text
            // may leave empty below it.
            HDC screen = GetDC(nullptr);
            for (int y = std::max(text.top, text.bottom - 16); y < text.bottom; ++y) {
                for (int x = text.left; x < text.right; ++x) {
                    const COLORREF p = GetPixel(screen, x, y);
                    ink_in_last_line += GetRValue(p) < 100 && GetGValue(p) < 100 ? 1 : 0;
                }
            }
            ReleaseDC(nullptr, screen);
            h.key(VK_RETURN);
        });
        EXPECT_EQ(MessageBox(owner, c.text.c_str(), u"Vistarelle", MB_OK | MB_ICONERROR), IDOK);
        EXPECT_GE(box.left, 0);
        EXPECT_GE(box.top, 0);
        EXPECT_LE(box.right, 240);
        EXPECT_LE(box.bottom, 320);
        EXPECT_EQ(box.right - box.left == 240 && box.bottom - box.top == 320, c.whole_screen);
        if (!c.whole_screen) {
            EXPECT_GE(text.bottom - text.top, c.min_lines * 12) << "room for every line";
        }
        EXPECT_LE(text.right, box.right);
        EXPECT_GE(button.top, text.bottom) << "the button below the text";
        EXPECT_LE(button.bottom, box.bottom) << "and on the screen";
        if (!c.whole_screen) {
            EXPECT_GT(ink_in_last_line, 0) << "the text reaches its last line";
        }
        host.run_until_idle();
        DestroyWindow(owner);
    }
}

}  // namespace
}  // namespace dialogs_test
