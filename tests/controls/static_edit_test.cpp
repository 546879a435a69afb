// Static text and the single-line edit: their text, what typing does, and what they answer to
// the dialog manager.
#include <string>
#include <vector>

#include "controls_fixture.h"

namespace controls_test {
namespace {

// Holds up to 63 characters plus the terminator, enough for every text these tests use.
std::u16string text_of(HWND hwnd) {
    TCHAR buffer[64] = {};
    GetWindowText(hwnd, buffer, 64);
    return buffer;
}

class StaticEditTest : public ControlsTest {};

TEST_F(StaticEditTest, TypingEditsOnlyAWritableEdit) {
    struct Case {
        const char* name;
        DWORD style;
        std::u16string start;
        std::vector<WPARAM> typed;
        std::u16string after;
        std::size_t changes;  // EN_CHANGE notifications
    };
    // In the writable case each of the four keys changes the text, so four EN_CHANGE arrive, and
    // ES_LEFT does not filter 'x'. ES_NUMBER drops 'a', so only '2' counts. A backspace on empty
    // text changes nothing, so nothing is sent.
    const std::vector<Case> cases = {
        {"read-only ignores typing", ES_READONLY | ES_RIGHT, u"2500", {'7', VK_BACK}, u"2500", 0},
        {"writable appends and erases", ES_LEFT, u"25", {'0', '0', VK_BACK, 'x'}, u"250x", 4},
        {"number-only skips letters", ES_NUMBER, u"1", {'a', '2'}, u"12", 1},
        {"backspace on empty does nothing", ES_LEFT, u"", {VK_BACK}, u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = create(WC_EDIT, c.start.c_str(), WS_BORDER | WS_TABSTOP | c.style,
                           RECT{20, 20, 120, 40}, 1010);
        // This discards what creation recorded, so only typing is counted.
        take_notes();
        for (const WPARAM ch : c.typed) {
            // take_notes follows without run(), so each EN_CHANGE must reach the parent while
            // these synchronous calls are being handled.
            SendMessage(edit, WM_CHAR, ch, 1);
        }
        EXPECT_EQ(text_of(edit), c.after);
        std::size_t changes = 0;
        for (const Note& note : take_notes()) {
            // Only EN_CHANGE from this edit's id counts; any other notification is ignored.
            changes += note.code == EN_CHANGE && note.id == 1010 ? 1 : 0;
        }
        EXPECT_EQ(changes, c.changes);
        DestroyWindow(edit);
    }
}

TEST_F(StaticEditTest, SetTextReplacesTheTextSilently) {
    HWND edit = create(WC_EDIT, u"", WS_BORDER | ES_READONLY | ES_RIGHT, RECT{20, 20, 120, 40}, 5);
    HWND label = create(WC_STATIC, u"ms", SS_LEFT, RECT{130, 20, 160, 40}, -1);
    SetWindowText(edit, u"3000");
    SendMessage(label, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"s"));
    run();
    EXPECT_EQ(text_of(edit), u"3000");
    EXPECT_EQ(text_of(label), u"s");
    // Neither SetWindowText nor WM_SETTEXT may send EN_CHANGE or any other notification.
    EXPECT_TRUE(take_notes().empty());
}

TEST_F(StaticEditTest, DialogCodes) {
    HWND edit = create(WC_EDIT, u"", ES_READONLY, RECT{0, 0, 10, 10}, 1);
    HWND label = create(WC_STATIC, u"", SS_LEFT, RECT{0, 0, 10, 10}, 2);
    HWND push = create(WC_BUTTON, u"", BS_PUSHBUTTON, RECT{0, 0, 10, 10}, 3);
    HWND def = create(WC_BUTTON, u"", BS_DEFPUSHBUTTON, RECT{0, 0, 10, 10}, 4);
    HWND radio = create(WC_BUTTON, u"", BS_AUTORADIOBUTTON, RECT{0, 0, 10, 10}, 5);
    // Only the arrow bit is checked for the edit, so it may report other bits as well. The other
    // controls are compared whole, so a push button and a default push button differ only in their
    // push-button flag.
    EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, DLGC_WANTARROWS);
    EXPECT_EQ(SendMessage(label, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
    EXPECT_EQ(SendMessage(push, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(def, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
    EXPECT_EQ(SendMessage(radio, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_RADIOBUTTON);
}

}  // namespace
}  // namespace controls_test
