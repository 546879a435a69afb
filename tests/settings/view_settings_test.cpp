/*
 * Checks how the five view settings and the stored title are read from and written to the
 * application's profile. The TestApp keeps its profile in a memory store and, while it lives,
 * records every profile call through the profile observer. The tests check reads against defaults,
 * stored values and the clamping of the interval. They check writes against the exact sequence of
 * calls. They check entry names against the string table. Some tests also catch the formatted
 * trace lines through a sink, and each clears the sink before it ends.
 */
#include "settings/view_settings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/resources.h"
#include "platform/base/trace.h"
#include "platform/framework/profile_hooks.h"
#include "platform/framework/winapp.h"
#include "platform/store/memory_profile_store.h"
#include "res/resource.h"

namespace {

using plat::framework::ProfileCall;
// The section that holds all these entries, as the expected trace lines show.
constexpr char16_t kSection[] = u"MirekoSettings";

struct Recorded {
    ProfileCall call;
    std::u16string section;
    std::u16string entry;
    std::u16string value;
    bool operator==(const Recorded&) const = default;
};

// The application object of the tests, its profile held in memory, every profile call
// recorded in order.
class TestApp : public CWinApp {
public:
    // The observer lambda captures this, so the destructor clears it. Otherwise later profile
    // calls would push into a destroyed object.
    TestApp() : CWinApp(u"Vistarelle"), store(std::make_shared<plat::store::MemoryProfileStore>()) {
        SetProfileStore(store);
        plat::framework::set_profile_observer([this](const plat::framework::ProfileEvent& e) {
            calls.push_back({e.call, std::u16string(e.section), std::u16string(e.entry),
                             std::u16string(e.value)});
        });
    }
    ~TestApp() override { plat::framework::set_profile_observer({}); }

    std::shared_ptr<plat::store::MemoryProfileStore> store;
    std::vector<Recorded> calls;
};

TEST(ViewSettings, EmptyProfileGivesTheDefaults) {
    TestApp app;
    std::vector<std::string> trace;
    plat::trace::set_sink([&](std::string_view call, std::string_view arguments) {
        trace.push_back(std::string(call) + " " + std::string(arguments));
    });
    // Both reads come before the sink is cleared, so the trace holds exactly these six calls.
    const ViewSettings settings = ReadViewSettings();
    const CString title = ReadStoredTitle();
    plat::trace::set_sink({});

    // The fields are in the order the trace reads them: full screen, auto loop, interval, display
    // mode, play mode.
    EXPECT_EQ(settings, (ViewSettings{1, 1, 2000, 1, 0}));
    EXPECT_EQ(title, CString(u"Vistarelle"));
    const std::vector<std::string> expected = {
        R"(GetProfileInt section="MirekoSettings", entry="Full Screen", default=1 -> 1)",
        R"(GetProfileInt section="MirekoSettings", entry="Auto Loop", default=1 -> 1)",
        R"(GetProfileInt section="MirekoSettings", entry="Interval", default=2000 -> 2000)",
        R"(GetProfileInt section="MirekoSettings", entry="Display Mode", default=1 -> 1)",
        R"(GetProfileInt section="MirekoSettings", entry="Play Mode", default=0 -> 0)",
        R"(GetProfileString section="MirekoSettings", entry="Title", default="Vistarelle" -> "Vistarelle")",
    };
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(app.store->snapshot().empty());  // reading stores nothing
}

TEST(ViewSettings, StoredValuesAreReadAsTheyAreExceptTheInterval) {
    TestApp app;
    app.store->write_int(kSection, u"Full Screen", 0);
    app.store->write_int(kSection, u"Auto Loop", 7);
    app.store->write_int(kSection, u"Interval", 2500);
    app.store->write_int(kSection, u"Display Mode", 2);
    app.store->write_int(kSection, u"Play Mode", -1);
    app.store->write(kSection, u"Title", u"Spring in Tolvane");
    // Values outside 0/1, such as Auto Loop 7 and Play Mode -1, come back as stored. Only the
    // interval is clamped.
    EXPECT_EQ(ReadViewSettings(), (ViewSettings{0, 7, 2500, 2, -1}));
    EXPECT_EQ(ReadStoredTitle(), CString(u"Spring in Tolvane"));
}

TEST(ViewSettings, IntervalIsClampedOnReadingAndNeverWrittenBack) {
    struct Case {
        std::u16string stored;
        INT read;
    };
    // The stored text is read as a 32-bit value and treated as signed, then clamped to 2000..8000.
    // "0xFFFFFFFF", "4294967295" and "-1" all become -1 and read 2000. "0x80000000" is the most
    // negative value and also reads 2000. "2147483647" reads 8000. "soon" cannot be read, so the
    // default 2000 applies.
    const Case cases[] = {
        {u"10000", 8000}, {u"8000", 8000},       {u"2500", 2500},       {u"2000", 2000},
        {u"1999", 2000},  {u"0", 2000},          {u"0xFFFFFFFF", 2000}, {u"4294967295", 2000},
        {u"-1", 2000},    {u"0x80000000", 2000}, {u"2147483647", 8000}, {u"soon", 2000},
    };
    for (const Case& c : cases) {
        TestApp app;
        app.store->write(kSection, u"Interval", c.stored);
        // Reading three times shows that the clamped value is not stored between reads.
        for (int start = 0; start < 3; ++start) {
            EXPECT_EQ(ReadViewSettings().nInterval, c.read) << "stored " << plat::to_utf8(c.stored);
        }
        // The exact text written is still there, and every recorded call was a read.
        EXPECT_EQ(app.store->read(kSection, u"Interval"), c.stored);
        for (const Recorded& call : app.calls) {
            EXPECT_EQ(call.call, ProfileCall::get_int);
        }
    }
}

TEST(ViewSettings, WritesAllFiveInTheirOrderAndReadsThemBack) {
    TestApp app;
    const ViewSettings written{0, 1, 5000, 2, -1};
    WriteViewSettings(written);
    // Each write passes its value as decimal text, so -1 appears as "-1".
    const std::vector<Recorded> expected = {
        {ProfileCall::write_int, kSection, u"Full Screen", u"0"},
        {ProfileCall::write_int, kSection, u"Auto Loop", u"1"},
        {ProfileCall::write_int, kSection, u"Interval", u"5000"},
        {ProfileCall::write_int, kSection, u"Display Mode", u"2"},
        {ProfileCall::write_int, kSection, u"Play Mode", u"-1"},
    };
    EXPECT_EQ(app.calls, expected);
    EXPECT_EQ(ReadViewSettings(), written);

    // Leading and trailing spaces in the title survive the round trip.
    WriteStoredTitle(u"  Autumn ");
    EXPECT_EQ(ReadStoredTitle(), CString(u"  Autumn "));
}

// The names come from the string table, not from literals in the code.
TEST(ViewSettings, NamesAreTheStringResources) {
    TestApp app;
    // The entry name is swapped in the string table, and a stored 0 is written under the new name
    // only. If the entry were named by a literal, the read would find nothing and give the default
    // 1.
    const std::u16string original(*plat::resources::find_string(IDS_FULL_SCREEN));
    plat::resources::add_string(IDS_FULL_SCREEN, u"Plein \u00e9cran");
    app.store->write_int(kSection, u"Plein \u00e9cran", 0);
    const ViewSettings settings = ReadViewSettings();
    // The name is put back before the expectation, so a failure still leaves the string table as
    // other tests need it.
    plat::resources::add_string(IDS_FULL_SCREEN, original);
    EXPECT_EQ(settings.bFullScreen, 0);
}

}  // namespace
