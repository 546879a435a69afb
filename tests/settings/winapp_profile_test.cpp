/*
 * Checks the application object's part of the framework. It covers registration as the current
 * application, the names it derives from the program file and string resource 128, and profile
 * integers and strings. It also covers the event and trace reported for each profile call, how the
 * profile store is chosen, and the wait-cursor count. Most tests use a TestApp whose profile is an
 * in-memory store, so values can be seeded and inspected directly. Where tests change process-wide
 * state (program path, string resources, environment, default store, hooks), they restore it
 * before returning.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/module.h"
#include "platform/base/resources.h"
#include "platform/base/trace.h"
#include "platform/framework/profile_hooks.h"
#include "platform/framework/winapp.h"
#include "platform/store/file_profile_store.h"
#include "platform/store/memory_profile_store.h"
#include "platform/store/profile_location.h"
#include "tests/store/temp_folder.h"

namespace {

// The section name used by every profile call here.
constexpr char16_t kSection[] = u"MirekoSettings";

// An application object whose profile is held in memory.
class TestApp : public CWinApp {
public:
    explicit TestApp(LPCTSTR name = u"Vistarelle")
        : CWinApp(name), store(std::make_shared<plat::store::MemoryProfileStore>()) {
        // Passing a store here takes the profile out of the registry-key and file choice tested
        // further down.
        SetProfileStore(store);
    }
    std::shared_ptr<plat::store::MemoryProfileStore> store;
};

TEST(WinApp, RegistersItselfAsTheApplicationObject) {
    // No application object exists before construction, and none remains after destruction.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        TestApp app;
        EXPECT_EQ(AfxGetApp(), &app);
        CWinApp* base = &app;
        // Called through a base pointer so that CWinApp's own InitInstance is the one that runs.
        EXPECT_EQ(base->InitInstance(), TRUE);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
}

TEST(WinApp, NamesComeFromTheProgramFileAndTheFrameString) {
    struct Case {
        const char* program;           // host path of the program's file
        const char16_t* frame_string;  // string resource 128, nullptr for none
        const char16_t* given_name;    // the constructor's argument
        const char16_t* app_name;
        const char16_t* exe_name;
        const char16_t* help_path;
    };
    // Cases: with no given name, the first line of the frame string gives the app name, and an
    // empty frame string falls back to the program file's name. A given name wins over the frame
    // string. ".exe" is dropped from the file's name, but a dot in a directory name ("v1.2") is
    // kept. The help path is the program path with backslashes and ".HLP" appended.
    const Case cases[] = {
        {"/opt/Album/vistarelle", u"Vistarelle\n\nVistarelle\n\n\nVistarelle.Document\nDoc",
         nullptr, u"Vistarelle", u"vistarelle", u"\\opt\\Album\\vistarelle.HLP"},
        {"/opt/Album/vistarelle", nullptr, nullptr, u"vistarelle", u"vistarelle",
         u"\\opt\\Album\\vistarelle.HLP"},
        {"/opt/Album/Viewer.exe", u"", nullptr, u"Viewer", u"Viewer", u"\\opt\\Album\\Viewer.HLP"},
        {"/opt/v1.2/viewer", u"Show", u"Given", u"Given", u"viewer", u"\\opt\\v1.2\\viewer.HLP"},
    };
    const std::u16string saved_frame(plat::resources::find_string(128).value_or(u""));
    for (const Case& c : cases) {
        plat::set_program_path_override(c.program);
        // A null frame_string is stored as an empty string, so the second and third cases both
        // test the empty frame string.
        plat::resources::add_string(128, c.frame_string ? c.frame_string : u"");
        TestApp app(c.given_name);
        app.InitAppNames();
        EXPECT_EQ(std::u16string(app.m_pszAppName), c.app_name) << c.program;
        EXPECT_EQ(std::u16string(app.m_pszExeName), c.exe_name) << c.program;
        EXPECT_EQ(std::u16string(app.m_pszHelpFilePath), c.help_path) << c.program;
        // The profile name follows the app name, and no registry key is set unless asked for.
        EXPECT_EQ(std::u16string(app.m_pszProfileName), c.app_name) << c.program;
        EXPECT_EQ(app.m_pszRegistryKey, nullptr);
    }
    // The path override and string 128 are restored so that later tests see the real program.
    plat::set_program_path_override({});
    plat::resources::add_string(128, saved_frame);
}

TEST(WinApp, IntegersAreKeptAs32BitValues) {
    TestApp app;
    // Reads and writes go through one 32-bit value. -1 is stored as the text "-1" and read back as
    // 0xFFFFFFFF.
    EXPECT_EQ(app.GetProfileInt(kSection, u"Interval", 2000), 2000u);
    EXPECT_TRUE(app.WriteProfileInt(kSection, u"Interval", -1));
    EXPECT_EQ(app.GetProfileInt(kSection, u"Interval", 2000), 0xFFFFFFFFu);
    EXPECT_EQ(app.store->read(kSection, u"Interval"), u"-1");

    const struct {
        const char16_t* stored;
        UINT read;
    } typed[] = {
        {u"0x80000000", 0x80000000u},
        {u"4294967295", 0xFFFFFFFFu},
        {u" 42 ", 42u},
        {u"Vistarelle", 7u},
        {u"", 7u},
        {u"99999999999", 7u},
    };
    for (const auto& t : typed) {
        app.store->write(kSection, u"Typed", t.stored);
        EXPECT_EQ(app.GetProfileInt(kSection, u"Typed", 7), t.read)
            << plat::to_utf8(std::u16string_view(t.stored));
    }
    // A null section or entry returns the default, and a write with a null entry fails.
    EXPECT_EQ(app.GetProfileInt(nullptr, u"Typed", 5), 5u);
    EXPECT_EQ(app.GetProfileInt(kSection, nullptr, 5), 5u);
    EXPECT_FALSE(app.WriteProfileInt(kSection, nullptr, 1));
}

TEST(WinApp, StringsAreKeptWholeAndNullsEraseEntriesAndSections) {
    TestApp app;
    // Without a default argument the default is an empty string.
    EXPECT_EQ(app.GetProfileString(kSection, u"Title"), CString());
    EXPECT_EQ(app.GetProfileString(kSection, u"Title", u"Vistarelle"), CString(u"Vistarelle"));
    const std::u16string awkward = u" \"Spring\" = [in] \\ Tolvane\n\t\u00e9\U0001F600 ";
    EXPECT_TRUE(app.WriteProfileString(kSection, u"Title", awkward.c_str()));
    // Quotes, '=', brackets, backslash, newline, tab, a non-ASCII letter and a character outside
    // the BMP all come back unchanged.
    EXPECT_EQ(app.GetProfileString(kSection, u"Title", u"x").str(), awkward);
    EXPECT_TRUE(app.WriteProfileString(kSection, u"Title", u""));
    EXPECT_EQ(app.GetProfileString(kSection, u"Title", u"x"), CString());  // empty is a value

    app.WriteProfileInt(kSection, u"Full Screen", 1);
    // A null value erases only the entry: Title falls back to its default, while Full Screen is
    // still there.
    EXPECT_TRUE(app.WriteProfileString(kSection, u"Title", nullptr));
    EXPECT_EQ(app.GetProfileString(kSection, u"Title", u"gone"), CString(u"gone"));
    EXPECT_EQ(app.GetProfileString(kSection, u"Full Screen"), CString(u"1"));
    // A null entry erases the whole section, so Full Screen is gone and the default 9 comes back.
    // A null section cannot be written.
    EXPECT_TRUE(app.WriteProfileString(kSection, nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt(kSection, u"Full Screen", 9), 9u);
    EXPECT_FALSE(app.WriteProfileString(nullptr, u"Title", u"x"));
}

TEST(WinApp, EveryProfileCallReachesTheObserverAndTheTrace) {
    TestApp app;
    std::vector<std::string> events;
    plat::framework::set_profile_observer([&](const plat::framework::ProfileEvent& e) {
        // The call kind is printed as a number: from the expectations below, 0 is an integer read,
        // 1 an integer write, 2 a string read and 3 a string write.
        events.push_back(std::to_string(static_cast<int>(e.call)) + " " + plat::to_utf8(e.section) +
                         "/" + plat::to_utf8(e.entry) + " " + plat::to_utf8(e.value) +
                         (e.from_store ? " stored" : " default"));
    });
    std::vector<std::string> trace;
    plat::trace::set_sink([&](std::string_view call, std::string_view arguments) {
        trace.push_back(std::string(call) + " " + std::string(arguments));
    });
    app.GetProfileInt(kSection, u"Auto Loop", 1);
    app.WriteProfileInt(kSection, u"Auto Loop", 0);
    app.GetProfileInt(kSection, u"Auto Loop", 1);
    app.WriteProfileString(kSection, u"Title", u"A, B");
    app.GetProfileString(kSection, u"Title", nullptr);
    plat::trace::set_sink({});
    plat::framework::set_profile_observer({});

    const std::vector<std::string> expected_events = {
        "0 MirekoSettings/Auto Loop 1 default", "1 MirekoSettings/Auto Loop 0 stored",
        "0 MirekoSettings/Auto Loop 0 stored",  "3 MirekoSettings/Title A, B stored",
        "2 MirekoSettings/Title A, B stored",
    };
    EXPECT_EQ(events, expected_events);
    const std::vector<std::string> expected_trace = {
        R"(GetProfileInt section="MirekoSettings", entry="Auto Loop", default=1 -> 1)",
        R"(WriteProfileInt section="MirekoSettings", entry="Auto Loop", value=0)",
        R"(GetProfileInt section="MirekoSettings", entry="Auto Loop", default=1 -> 0)",
        R"(WriteProfileString section="MirekoSettings", entry="Title", value="A, B")",
        R"(GetProfileString section="MirekoSettings", entry="Title", default=null -> "A, B")",
    };
    EXPECT_EQ(trace, expected_trace);
}

// With no store given to the object, the profile follows the registry key and the process's
// choice of store, whichever is made first.
TEST(WinApp, RegistryKeyAndProcessChoiceSelectTheStore) {
    store_test::TempFolder folder;
    // XDG_CONFIG_HOME is pointed at a temporary folder and later restored, or unset if it was
    // unset before. Its files therefore go there.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_value = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    plat::store::use_default_profile();
    // SetRegistryKey with a number loads that string resource as the key.
    plat::resources::add_string(65008, u"Tolvane");
    {
        CWinApp app(u"Vistarelle");
        app.SetRegistryKey(65008U);
        EXPECT_EQ(std::u16string(app.m_pszRegistryKey), u"Tolvane");
        EXPECT_TRUE(app.WriteProfileInt(kSection, u"Full Screen", 0));
        // The file is placed at <config home>/<key>/<app name>.conf and holds INI-style sections.
        const std::filesystem::path file = folder.path() / "Tolvane" / "Vistarelle.conf";
        EXPECT_NE(store_test::read_file(file).find("[MirekoSettings]\nFull Screen=0\n"),
                  std::string::npos);

        // Another running copy's write is seen.
        plat::store::FileProfileStore other(file);
        // A separate store on the same file writes a value, and the app reads it on its next call.
        other.write_int(kSection, u"Auto Loop", 0);
        EXPECT_EQ(app.GetProfileInt(kSection, u"Auto Loop", 1), 0u);

        // Choosing a memory store later takes effect at the next call and leaves the file.
        plat::store::use_memory_profile();
        // The memory store starts empty, so the read gives the default 1, not the 0 in the file.
        // The later write leaves the file at 0.
        EXPECT_EQ(app.GetProfileInt(kSection, u"Full Screen", 1), 1u);
        app.WriteProfileInt(kSection, u"Full Screen", 1);
        EXPECT_EQ(other.read_int(kSection, u"Full Screen"), 0);

        // A given file, chosen before the key is set, is used whatever the key.
        plat::store::use_profile_file(folder.path() / "given.conf");
        app.SetRegistryKey(u"Elsewhere");
        app.WriteProfileInt(kSection, u"Play Mode", 1);
        EXPECT_EQ(plat::store::FileProfileStore(folder.path() / "given.conf")
                      .read_int(kSection, u"Play Mode"),
                  1);
    }
    // The process's store choice is reset before the environment, so later tests start from the
    // default profile.
    plat::store::use_default_profile();
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", saved_value.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST(WinApp, WaitCursorCallsNestAndShowOnceAtTheOutside) {
    TestApp app;
    std::vector<bool> shown;
    // With the count at 0, End leaves it at 0 and calls no hook.
    app.EndWaitCursor();  // without a Begin: nothing, and no negative count
    plat::framework::set_wait_cursor_hook([&](bool busy) { shown.push_back(busy); });
    // The hook is called only when the count goes from 0 to 1 (true) or from 1 to 0 (false).
    // Across these calls that gives true, false, true. The third End finds 0 and does nothing, and
    // the last End runs after the hook is cleared.
    app.BeginWaitCursor();
    app.BeginWaitCursor();
    EXPECT_EQ(app.GetWaitCursorCount(), 2);
    app.EndWaitCursor();
    app.EndWaitCursor();
    app.EndWaitCursor();
    app.BeginWaitCursor();
    plat::framework::set_wait_cursor_hook({});
    app.EndWaitCursor();  // no hook: only counts
    EXPECT_EQ(shown, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(app.GetWaitCursorCount(), 0);
}

}  // namespace
