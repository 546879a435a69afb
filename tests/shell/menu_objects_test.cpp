// Menu objects: building, finding items by command (also inside pop-ups) and by position, their
// states, and ownership of pop-ups.
#include <gtest/gtest.h>

#include <string>

#include "platform/controls/menu.h"
#include "platform/controls/private/menu_model.h"

namespace {

// The bar holds the pop-up "Tools" at position 0 and the checked command 20 at position 1. The
// pop-up holds command 10, a separator and the greyed command 11.
class MenuObjects : public ::testing::Test {
protected:
    void SetUp() override {
        // The live-menu count is taken before anything is created, so TearDown can compare against
        // the world as it was.
        baseline = plat::menu::live_count();
        bar = CreateMenu();
        popup = CreatePopupMenu();
        ASSERT_TRUE(AppendMenu(popup, MF_STRING, 10, u"Ten"));
        ASSERT_TRUE(AppendMenu(popup, MF_SEPARATOR, 0, nullptr));
        ASSERT_TRUE(AppendMenu(popup, MF_STRING | MF_GRAYED, 11, u"Eleven"));
        ASSERT_TRUE(AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"&Tools"));
        ASSERT_TRUE(AppendMenu(bar, MF_STRING | MF_CHECKED, 20, u"Twenty"));
    }
    // Only the bar is destroyed here. The count can return to the baseline only if destroying a
    // menu also destroys the pop-ups it holds.
    void TearDown() override {
        DestroyMenu(bar);
        EXPECT_EQ(plat::menu::live_count(), baseline) << "every pop-up goes with its menu";
    }

    std::size_t baseline = 0;
    HMENU bar = nullptr;
    HMENU popup = nullptr;
};

// Lookups by command reach 10 and 11 inside the pop-up, and position 2 of the bar, one past its
// end, fails. For a pop-up the state also carries its item count: three items give 3 << 8.
TEST_F(MenuObjects, StateQueriesByCommandSearchPopupsAndByPositionStayOnOneLevel) {
    struct Case {
        UINT item;
        UINT flags;
        UINT expected_state;
    };
    const Case cases[] = {
        {10, MF_BYCOMMAND, 0},
        {11, MF_BYCOMMAND, MF_GRAYED},
        {20, MF_BYCOMMAND, MF_CHECKED},
        {0, MF_BYPOSITION, MF_POPUP | (3U << 8)},  // a pop-up with three items
        {1, MF_BYPOSITION, MF_CHECKED},
        {2, MF_BYPOSITION, 0xFFFFFFFF},
        {99, MF_BYCOMMAND, 0xFFFFFFFF},
    };
    // A missing item, whether by position or by command, gives 0xFFFFFFFF, not a state of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(GetMenuState(bar, c.item, c.flags), c.expected_state);
    }
    // The separator's state is MF_SEPARATOR, which keeps it apart from the plain item 10, whose
    // state is 0.
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFF) << "a pop-up has no command";
    EXPECT_EQ(GetMenuItemID(popup, 1), 0U) << "a separator's command is 0";
    EXPECT_EQ(GetMenuItemID(popup, 2), 11U);
    EXPECT_EQ(GetSubMenu(bar, 0), popup);
    EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
    // A negative position gives no sub-menu, just as a position holding a plain command does.
    EXPECT_EQ(GetSubMenu(bar, -1), nullptr);
}

TEST_F(MenuObjects, CheckAndEnableReturnThePreviousStateAndChangeOnlyTheirOwnBits) {
    // Checking 11 returns only the old check bit, MF_UNCHECKED, even though the item is greyed.
    // Afterwards both bits are set.
    EXPECT_EQ(CheckMenuItem(bar, 11, MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(bar, 11, MF_BYCOMMAND), MF_GRAYED | MF_CHECKED);
    EXPECT_EQ(EnableMenuItem(bar, 11, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(bar, 11, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(CheckMenuItem(bar, 11, MF_UNCHECKED), MF_CHECKED);
    // The by-position flag and the new state share one argument. Position 0 of the pop-up is
    // command 10, which is why its state is read back by command.
    EXPECT_EQ(EnableMenuItem(popup, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(GetMenuState(popup, 10, MF_BYCOMMAND), MF_GRAYED);
    // An unknown command is reported with 0xFFFFFFFF and changes nothing.
    EXPECT_EQ(CheckMenuItem(bar, 99, MF_CHECKED), 0xFFFFFFFF);
    EXPECT_EQ(EnableMenuItem(bar, 99, MF_GRAYED), 0xFFFFFFFF);
}

TEST_F(MenuObjects, InsertGoesBeforeTheNamedItemAndDeleteDestroysPopups) {
    // Command 11 sits at position 2, so 12 takes that position and 11 moves to 3.
    ASSERT_TRUE(InsertMenu(popup, 11, MF_BYCOMMAND | MF_STRING, 12, u"Twelve"));
    EXPECT_EQ(GetMenuItemID(popup, 2), 12U);
    EXPECT_EQ(GetMenuItemID(popup, 3), 11U);
    ASSERT_TRUE(InsertMenu(popup, 100, MF_BYPOSITION | MF_STRING, 13, u"Thirteen"));
    EXPECT_EQ(GetMenuItemID(popup, 4), 13U) << "a position past the end appends";
    // Inserting before a command that is not in the menu fails.
    EXPECT_FALSE(InsertMenu(popup, 77, MF_BYCOMMAND | MF_STRING, 14, u"x"));
    EXPECT_TRUE(DeleteMenu(popup, 12, MF_BYCOMMAND));
    // After deleting 12, four items remain: Ten, the separator, Eleven and Thirteen.
    EXPECT_EQ(GetMenuItemCount(popup), 4);

    TCHAR text[8] = {};
    // A buffer of 3 holds two characters and the terminator, so "Ten" comes back as "Te" and the
    // count is 2.
    EXPECT_EQ(GetMenuString(popup, 0, text, 3, MF_BYPOSITION), 2) << "cut to the buffer";
    EXPECT_EQ(std::u16string(text), u"Te");

    const std::size_t before = plat::menu::live_count();
    // Deleting the pop-up item by position destroys the pop-up itself, so the count drops by one
    // and its handle is no longer a menu.
    EXPECT_TRUE(DeleteMenu(bar, 0, MF_BYPOSITION));
    EXPECT_EQ(plat::menu::live_count(), before - 1);
    EXPECT_FALSE(IsMenu(popup));
}

TEST_F(MenuObjects, InvalidHandlesAndSelfNestingFailHarmlessly) {
    const auto bogus = reinterpret_cast<HMENU>(std::uintptr_t{0x1234});
    EXPECT_EQ(GetMenuItemCount(bogus), -1);
    // An unknown handle is refused for counting, appending and destroying alike.
    EXPECT_FALSE(AppendMenu(bogus, MF_STRING, 1, u"x"));
    EXPECT_FALSE(DestroyMenu(bogus));
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(bogus), u"x"));
    // Nesting the bar inside itself is refused, as is nesting a handle that is not a menu.
    EXPECT_FALSE(AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(bar), u"itself"));
}

}  // namespace
