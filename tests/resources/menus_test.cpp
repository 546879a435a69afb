// The two menus, read back through LoadMenu, and LoadMenuIndirect on damaged bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/resources.h"
#include "platform/controls/menu.h"
#include "platform/controls/private/menu_model.h"
#include "res/resource.h"

namespace {

struct ExpectedItem {
    std::u16string text;  // empty for a separator
    UINT command;         // 0 for a separator
};

// The buffer is zeroed first, so a failed call yields an empty string; GetMenuString cuts text
// longer than 64 characters.
std::u16string item_text(HMENU menu, int position) {
    TCHAR buffer[64] = {};
    GetMenuString(menu, static_cast<UINT>(position), buffer, 64, MF_BYPOSITION);
    return buffer;
}

struct MenuCase {
    UINT id;
    std::u16string popup_text;
    std::vector<ExpectedItem> items;
};

// Separators are written as empty text with command 0; the test checks only their state.
const MenuCase kMenus[] = {
    {IDR_MAINFRAME, u"Tools", {{u"Settings...", ID_SETTINGS}, {u"", 0}, {u"Exit", ID_APP_EXIT}}},
    {IDR_CONTEXT,
     u"Context",
     {{u"Full Screen", ID_FULL_SCREEN},
      {u"", 0},
      {u"Auto Loop", ID_AUTO_LOOP},
      {u"Next", ID_NEXT},
      {u"Prev", ID_PREV},
      {u"", 0},
      {u"Original Size", ID_ORIGINAL_SIZE},
      {u"Zoom In", ID_ZOOM_IN},
      {u"Zoom Out", ID_ZOOM_OUT},
      {u"", 0},
      {u"Exit", ID_APP_EXIT}}},
};

TEST(MenuResources, EachMenuHasOnePopupWithItsItemsInOrderAndNoFirstState) {
    for (const MenuCase& expected : kMenus) {
        SCOPED_TRACE(expected.id);
        const HMENU menu = LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(expected.id));
        ASSERT_NE(menu, nullptr);
        // The bar must hold exactly one top-level item, and that item must open a popup.
        ASSERT_EQ(GetMenuItemCount(menu), 1);
        EXPECT_EQ(item_text(menu, 0), expected.popup_text);
        const HMENU popup = GetSubMenu(menu, 0);
        ASSERT_NE(popup, nullptr);
        ASSERT_EQ(GetMenuItemCount(popup), static_cast<int>(expected.items.size()));
        for (std::size_t i = 0; i < expected.items.size(); ++i) {
            SCOPED_TRACE(i);
            const ExpectedItem& item = expected.items[i];
            // A separator must report MF_SEPARATOR alone. Any other item must report 0, neither
            // greyed nor checked.
            const UINT state = GetMenuState(popup, static_cast<UINT>(i), MF_BYPOSITION);
            if (item.command == 0) {
                EXPECT_EQ(state, MF_SEPARATOR);
                continue;
            }
            EXPECT_EQ(GetMenuItemID(popup, static_cast<int>(i)), item.command);
            EXPECT_EQ(item_text(popup, static_cast<int>(i)), item.text);
            EXPECT_EQ(state, 0U) << "no item starts greyed or checked";
        }
        // DestroyMenu on the bar also frees its popup, so each menu is freed by this one call.
        EXPECT_EQ(DestroyMenu(menu), TRUE);
    }
}

TEST(MenuResources, UnknownMenuLoadsNothing) {
    // An id with no menu resource gives null.
    EXPECT_EQ(LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(999)), nullptr);
}

// Every truncation of a real menu resource fails cleanly and leaks no menu.
TEST(MenuResources, TruncatedBytesFailWithoutLeaking) {
    const auto bytes = plat::resources::find_raw(plat::resources::Type::menu, IDR_CONTEXT);
    ASSERT_TRUE(bytes.has_value());
    // Comparing live_count before and after shows whether a partly built menu outlived its
    // failure.
    const std::size_t before = plat::menu::live_count();
    // Every length from 0 to one byte short of the whole is tried, so every cut point in the
    // resource is covered.
    for (std::size_t size = 0; size < bytes->size(); ++size) {
        EXPECT_EQ(LoadMenuIndirect(bytes->data(), size), nullptr) << size;
    }
    EXPECT_EQ(plat::menu::live_count(), before);
    // The full bytes must still load, which shows that the failures above come from the
    // truncation.
    const HMENU whole = LoadMenuIndirect(bytes->data(), bytes->size());
    EXPECT_NE(whole, nullptr);
    DestroyMenu(whole);
}

TEST(MenuResources, NestingBeyondTheLimitIsRefused) {
    // 40 pop-ups inside each other, each "the last item" (flags 0x90) with text "x".
    std::vector<std::uint8_t> bytes{0, 0, 0, 0};
    for (int i = 0; i < 40; ++i) {
        bytes.insert(bytes.end(), {0x90, 0x00, 'x', 0, 0, 0});
    }
    bytes.insert(bytes.end(), {0x80, 0x00, 0x01, 0x00, 'y', 0, 0, 0});
    // The pop-ups built before the refusal must all be freed, leaving the live count unchanged.
    const std::size_t before = plat::menu::live_count();
    EXPECT_EQ(LoadMenuIndirect(bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(plat::menu::live_count(), before);
}

}  // namespace
