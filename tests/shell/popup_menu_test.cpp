// The pop-up menu: update-UI before it shows, choosing with the stylus and the keys, greyed
// items, closing without a command, the command arriving after the call returns, placement on
// the screen, and how it looks.
#include <algorithm>

#include "platform/controls/menu.h"
#include "platform/controls/private/menu_layout.h"
#include "platform/controls/private/menu_tracking.h"
#include "tests/shell/shell_fixture.h"

namespace shelltest {
namespace {

constexpr UINT kFirst = 100;
constexpr UINT kSecond = 101;
constexpr UINT kThird = 102;

class PopupMenu : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        frame = make_frame();
        menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, kFirst, u"First");
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenu(menu, MF_STRING, kSecond, u"Second");
        AppendMenu(menu, MF_STRING, kThird, u"Third");
        run_until_idle();
        log.clear();
    }
    void TearDown() override {
        DestroyMenu(menu);
        ShellTest::TearDown();
    }

    // Tracks the menu at (x, y); `script` runs once the menu is open. Returns the call's result
    // and records what the owner had received by the time it returned.
    BOOL track(int x, int y, std::function<void()> script, UINT flags = 0) {
        host.add_step(std::move(script));
        const BOOL result = TrackPopupMenu(menu, flags, x, y, 0, frame, nullptr);
        commands_at_return = commands().size();
        EXPECT_EQ(plat::menu::open_popup_window(), nullptr);
        return result;
    }

    static RECT item(int index) { return plat::menu::open_popup_item_rect(index); }

    HWND frame = nullptr;
    HMENU menu = nullptr;
    std::size_t commands_at_return = 0;
};

TEST_F(PopupMenu, TappedItemsCommandIsPostedAndArrivesAfterTheCallReturns) {
    const BOOL result = track(20, 40, [] { tap(centre(item(2))); });
    EXPECT_EQ(result, TRUE);
    EXPECT_EQ(commands_at_return, 0U) << "nothing is sent while the menu is open";
    run_until_idle();
    const auto got = commands();
    ASSERT_EQ(got.size(), 1U);
    EXPECT_EQ(got[0].wparam, MAKEWPARAM(kSecond, 0));
    EXPECT_EQ(got[0].lparam, 0);
}

TEST_F(PopupMenu, OwnerUpdatesItemsBeforeTheMenuShowsAndGreyedItemsCannotBeChosen) {
    bool shown_during_update = true;
    on_init_menu_popup = [&](HMENU popup) {
        shown_during_update = plat::menu::open_popup_window() != nullptr;
        EnableMenuItem(popup, kFirst, MF_GRAYED);
        CheckMenuItem(popup, kThird, MF_CHECKED);
    };
    track(20, 40, [] {
        tap(centre(item(0)));  // greyed: the menu stays open
        tap(centre(item(1)));  // a separator: nothing either
        key(VK_ESCAPE);
    });
    ASSERT_EQ(received(WM_INITMENUPOPUP).size(), 1U);
    EXPECT_EQ(received(WM_INITMENUPOPUP)[0].wparam, reinterpret_cast<WPARAM>(menu));
    EXPECT_FALSE(shown_during_update);
    run_until_idle();
    EXPECT_TRUE(commands().empty());
}

TEST_F(PopupMenu, WaysToCloseWithoutACommand) {
    struct Case {
        const char* name;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"tap outside",
         [] {
             tap(POINT{230, 300});
         }},
        {"escape", [] { key(VK_ESCAPE); }},
        // The lift of the tap-and-hold that opened the menu lands on the first item.
        {"lift of the opening tap, then outside",
         [] {
             tap_up(POINT{20, 40});
             tap(POINT{230, 300});
         }},
        {"down on an item, lift elsewhere, then escape",
         [] {
             tap_down(centre(item(0)));
             tap_up(POINT{230, 300});
             key(VK_ESCAPE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        EXPECT_EQ(track(20, 40, c.script), TRUE);
        run_until_idle();
        EXPECT_TRUE(commands().empty());
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(PopupMenu, KeysMoveOverSeparatorsAndGreyedItemsAndReturnChooses) {
    EnableMenuItem(menu, kSecond, MF_GRAYED);
    // With TPM_NONOTIFY nothing re-enables it; down from nothing reaches First, then Third.
    const BOOL chosen = track(
        20, 40,
        [] {
            key(VK_DOWN);
            key(VK_DOWN);
            key(VK_RETURN);
        },
        TPM_NONOTIFY | TPM_RETURNCMD);
    EXPECT_EQ(chosen, static_cast<BOOL>(kThird));
    run_until_idle();
    EXPECT_TRUE(commands().empty()) << "a returned command is not posted";
    EXPECT_TRUE(received(WM_INITMENUPOPUP).empty());
    // Up from nothing wraps to the last item.
    EXPECT_EQ(track(
                  20, 40,
                  [] {
                      key(VK_UP);
                      key(VK_RETURN);
                  },
                  TPM_NONOTIFY | TPM_RETURNCMD),
              static_cast<BOOL>(kThird));
}

TEST_F(PopupMenu, RefusesWhatItCannotShow) {
    EXPECT_EQ(TrackPopupMenu(nullptr, 0, 0, 0, 0, frame, nullptr), FALSE);
    EXPECT_EQ(TrackPopupMenu(menu, 0, 0, 0, 0, nullptr, nullptr), FALSE);
    // A second menu while one is open.
    BOOL nested = TRUE;
    track(20, 40, [&] {
        nested = TrackPopupMenu(menu, 0, 0, 0, 0, frame, nullptr);
        key(VK_ESCAPE);
    });
    EXPECT_EQ(nested, FALSE);
}

TEST_F(PopupMenu, PlacementFollowsTheFlagsAndStaysOnTheScreen) {
    const SIZE size{100, 80};
    struct Case {
        int x;
        int y;
        UINT flags;
        POINT expected;
    };
    const Case cases[] = {
        {30, 200, TPM_LEFTALIGN | TPM_TOPALIGN, {30, 200}},
        {200, 100, 0, {140, 100}},  // pushed left
        {30, 300, 0, {30, 240}},    // pushed up
        {30, 294, TPM_BOTTOMALIGN, {30, 214}},
        {120, 50, TPM_RIGHTALIGN, {20, 50}},
        {-20, -5, 0, {0, 0}},
        {120, 50, TPM_CENTERALIGN | TPM_VCENTERALIGN, {70, 10}},
    };
    for (const Case& c : cases) {
        const POINT at = plat::menu::place_popup(size, c.x, c.y, c.flags);
        EXPECT_EQ(at.x, c.expected.x) << c.x << "," << c.y;
        EXPECT_EQ(at.y, c.expected.y) << c.x << "," << c.y;
    }
}

TEST_F(PopupMenu, DrawsItemsChecksGreyAndHighlightAndRepaintsWhatItCovered) {
    constexpr std::uint32_t kWhite = 0xFFFFFF;
    constexpr std::uint32_t kBorder = 0x404040;
    constexpr std::uint32_t kHighlight = 0x000080;
    CheckMenuItem(menu, kFirst, MF_CHECKED);
    EnableMenuItem(menu, kThird, MF_GRAYED);
    RECT window{};
    RECT first{};
    RECT third{};
    std::uint32_t corner = 0;
    std::uint32_t highlight = 0;
    bool check_mark = false;
    bool grey_text = false;
    bool black_in_grey_item = false;
    track(
        50, 60,
        [&] {
            GetWindowRect(plat::menu::open_popup_window(), &window);
            first = item(0);
            third = item(3);
            tap_down(centre(item(2)));  // highlights Second while the stylus is down
            // Look once the highlight has been painted, then close.
            host.add_step([&] {
                const RECT second = item(2);
                corner = screen_at(window.left, window.top);
                highlight = screen_at(second.left + 2, second.top + 2);
                for (int x = first.left; x < first.left + plat::menu::kCheckColumnPx; ++x) {
                    for (int y = first.top; y < first.bottom; ++y) {
                        check_mark = check_mark || screen_at(x, y) != kWhite;
                    }
                }
                for (int x = third.left; x < third.right; ++x) {
                    for (int y = third.top; y < third.bottom; ++y) {
                        const std::uint32_t p = screen_at(x, y);
                        grey_text = grey_text || (p != kWhite && ((p >> 16) & 0xFF) > 100);
                        black_in_grey_item = black_in_grey_item || p == 0;
                    }
                }
                tap_up(POINT{230, 300});
                key(VK_ESCAPE);
            });
        },
        TPM_NONOTIFY);
    EXPECT_EQ(window.left, 50);
    EXPECT_EQ(window.top, 60);
    EXPECT_EQ(corner, kBorder);
    EXPECT_EQ(highlight, kHighlight);
    EXPECT_TRUE(check_mark);
    EXPECT_TRUE(grey_text);
    EXPECT_FALSE(black_in_grey_item);
    // Once closed, the frame beneath paints its place again (white, the class background).
    run_until_idle();
    EXPECT_EQ(screen_at(window.left + 3, window.top + 3), kWhite);
    EXPECT_EQ(screen_at(window.left, window.top), kWhite);
}

}  // namespace
}  // namespace shelltest
