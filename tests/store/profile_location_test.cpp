/*
 * Tests three parts of profile location. config_folder resolves the configuration folder through
 * an injected variable lookup. profile_file_path turns a key and a profile name into a file below
 * that folder. A process-wide choice decides which store open_profile hands out. The last test
 * depends on order: each use_ call changes what every later open_profile returns and raises
 * profile_choice_generation by one.
 */
#include "platform/store/profile_location.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/store/file_profile_store.h"
#include "tests/store/temp_folder.h"

namespace plat::store {
namespace {

struct FolderCase {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
};

TEST(ProfileLocation, ConfigFolderFollowsTheXdgRules) {
    const FolderCase cases[] = {
        {"/x/cfg", "/home/u", "/x/cfg"},
        {nullptr, "/home/u", "/home/u/.config"},
        {"", "/home/u", "/home/u/.config"},              // empty counts as unset
        {"relative/cfg", "/home/u", "/home/u/.config"},  // relative paths are ignored
    };
    for (const FolderCase& c : cases) {
        // Stands in for the environment. It answers only for XDG_CONFIG_HOME and HOME, from the
        // current case, and gives nullptr for any other name.
        const auto lookup = [&c](const char* name) -> const char* {
            const std::string variable = name;
            return variable == "XDG_CONFIG_HOME" ? c.xdg : variable == "HOME" ? c.home : nullptr;
        };
        // The XDG value is streamed into the failure message, so a failing row can be told apart
        // from the others.
        EXPECT_EQ(config_folder(lookup), std::filesystem::path(c.expected))
            << (c.xdg ? c.xdg : "(unset)");
    }
    // With neither variable the user database is asked, which names some absolute home here.
    const auto from_database = config_folder([](const char*) -> const char* { return nullptr; });
    // ASSERT stops the test here, so the dereference on the next line never touches an empty
    // optional.
    ASSERT_TRUE(from_database.has_value());
    EXPECT_TRUE(from_database->is_absolute());
}

struct PathCase {
    const char16_t* key;
    const char16_t* name;
    // The expected path is relative and is joined to "/cfg" before the comparison.
    const char* expected;  // below the configuration folder
};

TEST(ProfileLocation, FileIsNamedFromTheKeyAndTheProfileName) {
    // Backslashes in the key become folder levels. Empty, "." and ".." parts are dropped rather
    // than followed. For example, "\Maker\\..\.\" leaves only Maker. An empty or fully dropped key
    // falls back to the profile name, slashes and tabs become underscores, non-ASCII text is
    // written as UTF-8, and an empty name becomes "profile".
    const PathCase cases[] = {
        {u"Tolvane", u"Vistarelle", "Tolvane/Vistarelle.conf"},
        {u"", u"Vistarelle", "Vistarelle/Vistarelle.conf"},
        {u"Maker\\Suite", u"Vistarelle", "Maker/Suite/Vistarelle.conf"},
        {u"\\Maker\\\\..\\.\\", u"Vistarelle", "Maker/Vistarelle.conf"},
        {u"..", u"Vistarelle", "Vistarelle/Vistarelle.conf"},
        {u"A/B", u"C/D", "A_B/C_D.conf"},
        {u"Tab\tKey", u"Caf\u00e9", "Tab_Key/Caf\xC3\xA9.conf"},
        {u"Tolvane", u"", "Tolvane/profile.conf"},
    };
    for (const PathCase& c : cases) {
        EXPECT_EQ(profile_file_path("/cfg", c.key, c.name),
                  std::filesystem::path("/cfg") / c.expected)
            << c.expected;
    }
}

TEST(ProfileLocation, ChoiceOfStoreForTheProcess) {
    // Counted from the current value, because other tests in the process may already have made
    // choices.
    const std::uint64_t start = profile_choice_generation();

    use_memory_profile();
    const auto memory = open_profile(u"Tolvane", u"Vistarelle");
    memory->write(u"S", u"e", u"v");
    // The same memory store for every opening until the next choice.
    EXPECT_EQ(open_profile(u"Other", u"Name")->read(u"S", u"e"), u"v");
    // A new memory choice starts a fresh, empty store, so the value written through the earlier
    // one is gone.
    use_memory_profile();
    EXPECT_EQ(open_profile(u"Tolvane", u"Vistarelle")->read(u"S", u"e"), std::nullopt);

    store_test::TempFolder folder;
    use_profile_file(folder.path() / "given.conf");
    // dynamic_pointer_cast gives null when the store is not a FileProfileStore, which the ASSERT
    // below catches.
    const auto given = std::dynamic_pointer_cast<FileProfileStore>(open_profile(u"K", u"N"));
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->path(), folder.path() / "given.conf");

    // The getenv text is copied before setenv runs, because setenv may invalidate the pointer
    // getenv returned.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string saved_value = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    use_default_profile();
    const auto by_key =
        std::dynamic_pointer_cast<FileProfileStore>(open_profile(u"Tolvane", u"Vistarelle"));
    // The variable is restored before any assertion, so a failing ASSERT cannot leave it pointing
    // at the removed temporary folder.
    if (saved) {
        ::setenv("XDG_CONFIG_HOME", saved_value.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
    ASSERT_NE(by_key, nullptr);
    EXPECT_EQ(by_key->path(), folder.path() / "Tolvane" / "Vistarelle.conf");

    // Four choices were made: memory twice, the given file, then the default.
    EXPECT_EQ(profile_choice_generation(), start + 4);
}

}  // namespace
}  // namespace plat::store
