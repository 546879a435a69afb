// The dialog templates, as tabled: frames, fonts, and every control's class, text, style, id and
// place in template order.
#include <gtest/gtest.h>

#include "platform/controls/dialog_template.h"
#include "res/resource.h"

namespace {

using plat::controls::DialogItem;

// Sizes are asserted first, so the loop never indexes past either list; SCOPED_TRACE tags each
// failure with the item's position.
void expect_items(const std::vector<DialogItem>& actual, const std::vector<DialogItem>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        const DialogItem& a = actual[i];
        const DialogItem& e = expected[i];
        EXPECT_EQ(a.id, e.id);
        EXPECT_EQ(a.class_name, e.class_name);
        EXPECT_EQ(a.text, e.text);
        EXPECT_EQ(a.style, e.style);
        // The extended style must be zero for every item, whatever the expected entry holds.
        EXPECT_EQ(a.ex_style, 0U);
        EXPECT_EQ(a.x, e.x);
        EXPECT_EQ(a.y, e.y);
        EXPECT_EQ(a.cx, e.cx);
        EXPECT_EQ(a.cy, e.cy);
    }
}

TEST(DialogResources, AboutBox) {
    const auto* dialog = plat::controls::find_dialog_template(IDD_ABOUTBOX);
    // The assert stops the test before a null template is used.
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->style, 0x80C00040U);
    EXPECT_EQ(dialog->ex_style, 0x80000000U);
    EXPECT_EQ(dialog->cx, 140);
    EXPECT_EQ(dialog->cy, 57);
    EXPECT_EQ(dialog->font_point_size, 8);
    EXPECT_EQ(dialog->font_face, u"System");
    EXPECT_EQ(dialog->caption, u"About Vistarelle");
    ASSERT_EQ(dialog->items.size(), 3U);
    const std::u16string copyright = dialog->items[2].text;
    EXPECT_FALSE(copyright.empty());
    expect_items(dialog->items,
                 {{-1, u"STATIC", u"#128", 0x50000003, 0, 11, 17, 20, 20},
                  {-1, u"STATIC", u"Vistarelle Version 1.0", 0x50020080, 0, 40, 10, 65, 8},
                  {-1, u"STATIC", copyright, 0x50020000, 0, 40, 25, 65, 8}});
}

TEST(DialogResources, ConfigurationPageKeepsItsIdentifiersAndOrder) {
    const auto* dialog = plat::controls::find_dialog_template(IDD_CONFIG);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->style, 0x80C800C0U);
    EXPECT_EQ(dialog->ex_style, 0U);
    EXPECT_EQ(dialog->cx, 127);
    EXPECT_EQ(dialog->cy, 141);
    EXPECT_EQ(dialog->font_point_size, 8);
    EXPECT_EQ(dialog->font_face, u"System");
    EXPECT_EQ(dialog->caption, u"Configuration");
    // Items are compared in template order, so moving a control fails even when its id is
    // unchanged. The static texts and the group frame carry -1 as their id.
    expect_items(dialog->items,
                 {{1009, u"BUTTON", u"Full Screen", 0x50010003, 0, 7, 7, 55, 9},
                  {1011, u"BUTTON", u"Fit to Screen", 0x50010003, 0, 17, 24, 53, 9},
                  {1001, u"BUTTON", u"Auto", 0x50010003, 0, 17, 41, 31, 9},
                  {1007, u"msctls_trackbar32", u"Slider1", 0x50030009, 0, 7, 57, 66, 22},
                  {1010, u"EDIT", u"", 0x50810882, 0, 77, 62, 28, 12},
                  {-1, u"STATIC", u"ms", 0x50020000, 0, 107, 65, 13, 8},
                  {1005, u"BUTTON", u"Forward", 0x50020009, 0, 17, 90, 53, 9},
                  {1006, u"BUTTON", u"Backward", 0x50000009, 0, 17, 102, 53, 9},
                  {-1, u"BUTTON", u"", 0x50000007, 0, 7, 81, 113, 35},
                  {1000, u"BUTTON", u"&OK", 0x50010000, 0, 7, 122, 50, 12},
                  {1008, u"BUTTON", u"&Cancel", 0x50010000, 0, 70, 122, 50, 12}});
}

}  // namespace
