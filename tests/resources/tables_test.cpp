// The word records (toolbar, menu-bar records), the accelerator table and the strings that the
// menu-bar records name.
#include <gtest/gtest.h>

#include <vector>

#include "platform/base/resources.h"
#include "platform/controls/resource_loaders.h"
#include "platform/window/user.h"
#include "res/resource.h"

namespace {

using plat::resources::Type;

// Pairs the raw bytes into little-endian words, low byte first, and drops a trailing odd byte. A
// missing resource gives an empty vector, so the comparison with the expected words fails instead
// of reading anything.
std::vector<WORD> words_of(Type type, UINT id) {
    const auto bytes = plat::resources::find_raw(type, id);
    std::vector<WORD> out;
    if (bytes) {
        for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
            out.push_back(static_cast<WORD>((*bytes)[i] | ((*bytes)[i + 1] << 8)));
        }
    }
    return out;
}

TEST(TableResources, ToolbarWordsGiveVersionSizeAndButtonsWithOneGap) {
    // Read as words: version 1, button width 16, button height 16, eight items, then the eight
    // commands in toolbar order with 0 as the one gap.
    EXPECT_EQ(
        words_of(Type::toolbar, IDR_MAINFRAME),
        (std::vector<WORD>{1, 16, 16, 8, 32774, 32771, 32772, 32773, 0, 32779, 32777, 32775}));
    const auto toolbar = plat::resources::load_toolbar(IDR_MAINFRAME);
    ASSERT_TRUE(toolbar.has_value());
    EXPECT_EQ(toolbar->button_width_px, 16);
    EXPECT_EQ(toolbar->button_height_px, 16);
    // Counted without the gap, Settings is button 7.
    std::vector<UINT> buttons;
    // The loader keeps the gap as a 0 command, so the gap is filtered out before counting.
    for (const UINT command : toolbar->commands) {
        if (command != 0) {
            buttons.push_back(command);
        }
    }
    ASSERT_EQ(buttons.size(), 7U);
    EXPECT_EQ(buttons[6], ID_SETTINGS);
}

TEST(TableResources, MenuBarRecordsAsTabled) {
    struct Case {
        UINT id;
        std::vector<WORD> words;
    };
    const Case cases[] = {
        {IDR_MAINFRAME, {128, 1, 0xFFFE, 106, 4, 0x18, 32786, 0, 0}},
        {IDR_CONTEXT, {130, 1, 0xFFFE, 32780, 4, 0x18, 32782, 0, 0}},
    };
    // Each record is compared word for word with its raw bytes and then read through the loader.
    // The loader's menu id must equal the resource id, and its single button's caption string must
    // resolve in the string table.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(words_of(Type::raw_data, c.id), c.words);
        const auto record = plat::resources::load_menubar_record(c.id);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->menu_id, c.id);
        ASSERT_EQ(record->buttons.size(), 1U);
        const auto caption = plat::resources::find_string(record->buttons[0].caption_string);
        ASSERT_TRUE(caption.has_value());
        EXPECT_EQ(*caption, c.id == IDR_MAINFRAME ? u"Tools" : u"Context");
    }
}

TEST(TableResources, AcceleratorCtrlQExits) {
    // The first word holds the three flags 0x0B with the last-entry mark 0x80 added (0x0B | 0x80 =
    // 0x8B). Then come the key 0x51 ('Q'), the command and a padding word.
    EXPECT_EQ(words_of(Type::accelerator, IDR_MAINFRAME),
              (std::vector<WORD>{0x8B, 0x51, 57665, 0}));
    const HACCEL table = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
    ASSERT_NE(table, nullptr);
    ACCEL entries[4] = {};
    // The copy returns how many entries it filled, so exactly one of the four slots may be used.
    ASSERT_EQ(CopyAcceleratorTable(table, entries, 4), 1);
    EXPECT_EQ(entries[0].fVirt, FVIRTKEY | FNOINVERT | FCONTROL);
    EXPECT_EQ(entries[0].key, 'Q');
    EXPECT_EQ(entries[0].cmd, ID_APP_EXIT);
    // The table was loaded by the test, so the test destroys it.
    DestroyAcceleratorTable(table);
}

TEST(TableResources, DamagedTablesLoadNothing) {
    // One scratch id is reused for all three damaged resources, each added under a different type.
    constexpr UINT kScratch = 4000;
    // An accelerator entry whose flags lack the "last entry" mark: the table has no end.
    const std::vector<std::uint8_t> endless{0x0B, 0, 0x51, 0, 0x41, 0xE1, 0, 0};
    // The flags 0x0B are the same three key flags as the real table, but without 0x80, so nothing
    // ends the table.
    plat::resources::add_raw(Type::accelerator, kScratch, endless);
    EXPECT_EQ(LoadAccelerators(nullptr, MAKEINTRESOURCE(kScratch)), nullptr);
    // A toolbar that announces more items than it holds.
    const std::vector<std::uint8_t> short_toolbar{1, 0, 16, 0, 16, 0, 3, 0, 0x06, 0x80};
    // As words this reads version 1, 16 by 16, three items, but only one command word (0x8006)
    // follows.
    plat::resources::add_raw(Type::toolbar, kScratch, short_toolbar);
    EXPECT_FALSE(plat::resources::load_toolbar(kScratch).has_value());
    // A menu-bar record cut inside its button.
    const std::vector<std::uint8_t> short_record{0x80, 0, 1, 0, 0xFE, 0xFF};
    // These are the first three words of a record like the ones above (128, 1, 0xFFFE), and the
    // record ends before the rest of its button.
    plat::resources::add_raw(Type::raw_data, kScratch, short_record);
    EXPECT_FALSE(plat::resources::load_menubar_record(kScratch).has_value());
}

}  // namespace
