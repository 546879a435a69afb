/*
 * Tests the text form of profile data. serialize_profile writes ProfileData out, parse_profile
 * reads text back into data plus a list of damage entries (one-based line and kind), and
 * rewrite_profile edits existing text to match changed data. make_data builds the expected data
 * from rows, and describe renders data for failure messages. Round trips check that serialize and
 * parse are inverses. The case tables pin down how hand-written, damaged and edited files are read
 * and rewritten.
 */
#include "platform/store/profile_text.h"
#include "platform/store/profile_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plat::store {
namespace {

struct Row {
    const char16_t* section;
    // When entry is null the row only creates the section, so a section with no entries can be
    // expected.
    const char16_t* entry;  // nullptr: the section alone
    const char16_t* value;
};

ProfileData make_data(const std::vector<Row>& rows) {
    ProfileData data;
    for (const Row& row : rows) {
        if (row.entry == nullptr) {
            data.section(row.section);
        } else {
            data.set(row.section, row.entry, row.value);
        }
    }
    return data;
}

// Uses PrintToString, so control characters and non-ASCII text show up readably in failure output.
std::string describe(const ProfileData& data) {
    std::string out;
    for (const auto& section : data.sections()) {
        out += "[" + testing::PrintToString(section.name()) + "]";
        for (const auto& entry : section.entries()) {
            out += " " + testing::PrintToString(entry.name) + "=" +
                   testing::PrintToString(entry.value);
        }
        out += "\n";
    }
    return out;
}

TEST(ProfileText, WritesPlainSettingsAsReadableLines) {
    const ProfileData data = make_data({
        {u"MirekoSettings", u"Full Screen", u"1"},
        {u"MirekoSettings", u"Interval", u"-1"},
        {u"MirekoSettings", u"Title", u"Spring in Tolvane"},
        {u"Other", u"Name", u"K\u00f6ln"},
    });
    // The expected text starts with a header comment, puts a blank line before each section
    // header, and writes non-ASCII as raw UTF-8 rather than as escapes.
    EXPECT_EQ(serialize_profile(data),
              "# Stored settings: [section], then name=value lines; UTF-8 with backslash "
              "escapes.\n"
              "\n[MirekoSettings]\n"
              "Full Screen=1\n"
              "Interval=-1\n"
              "Title=Spring in Tolvane\n"
              "\n[Other]\n"
              "Name=K\xC3\xB6ln\n");
}

// Every text must come back whole, whether it is a section name, an entry name or a value.
TEST(ProfileText, AwkwardTextRoundTripsInEveryPosition) {
    // Covers blanks at the edges, quotes, separators, comment marks, backslashes, line breaks,
    // control and format characters, unpaired or misordered UTF-16 halves, and a character outside
    // the basic plane.
    const std::u16string awkward[] = {
        u"",
        u" ",
        u"  leading",
        u"trailing  ",
        u" both ",
        u"\"",
        u"\"quoted\"",
        u"mid\"quote",
        u"a=b",
        u"=",
        u"[bracketed]",
        u"]",
        u"[",
        u"#hash",
        u";semicolon",
        u"back\\slash",
        u"\\",
        u"ends with backslash\\",
        u"\\u0041 is not an escape",
        u"line\nfeed",
        u"\r\n",
        u"\t",
        u" \t ",
        u"tab\tinside",
        std::u16string(u"nul\0inside", 10),
        u"\x01\x1f\x7f",
        u"\u0085\u2028\u2029\uFEFF",
        u"\xD800 lone high",
        u"lone low \xDC00",
        u"\xDC00\xD800",  // halves in the wrong order
        u"\U0001F600 outside the basic plane",
        u"\u65e5\u672c\u8a9e \u00dcn\u00efc\u00f6d\u00e9",
        u"\u00a0non-breaking\u00a0",
    };
    for (const std::u16string& text : awkward) {
        // Built through c_str, so a text with an embedded zero is cut short here; the next block
        // keeps it whole.
        const ProfileData data = make_data({
            {text.c_str(), u"entry", u"v"},
            {u"Section", u"entry", text.c_str()},
        });
        // c_str() stops at an embedded zero, so the value and the names are set directly.
        ProfileData exact;
        exact.set(text, u"entry", u"v");
        exact.set(u"Section", text, text);
        // An entry after the awkward one shows up as missing or changed if the awkward value
        // swallowed or broke the following line.
        exact.set(u"Section", u"after", u"x");
        // The cast gives both pointers the same type, so the braced list can be deduced.
        for (const ProfileData* original : {&data, const_cast<const ProfileData*>(&exact)}) {
            const std::string file = serialize_profile(*original);
            const ParseResult parsed = parse_profile(file);
            EXPECT_FALSE(parsed.damaged()) << testing::PrintToString(text) << "\n" << file;
            EXPECT_EQ(parsed.data, *original) << testing::PrintToString(text) << "\nfile:\n"
                                              << file << "\nread:\n"
                                              << describe(parsed.data);
        }
    }
}

struct ParseCase {
    const char* name;
    std::string input;
    std::vector<Row> expected;
    std::vector<Damage> damage;
};

TEST(ProfileText, ReadsHandWrittenAndDamagedFiles) {
    const ParseCase cases[] = {
        {"empty file", "", {}, {}},
        {"blank lines and comments only", "\n  \n# c\n; c\n\t\n", {}, {}},
        {"byte order mark, CR LF, blanks around names",
         "\xEF\xBB\xBF[ S ]\r\n  Full Screen  =  1  \r\nTitle=A  B\r\n",
         {{u"S", u"Full Screen", u"1"}, {u"S", u"Title", u"A  B"}},
         {}},
        {"last line without a line feed", "[S]\na=1", {{u"S", u"a", u"1"}}, {}},
        {"section with no entries",
         "[S]\n[T]\nx=1\n",
         {{u"S", nullptr, nullptr}, {u"T", u"x", u"1"}},
         {}},
        {"quoted value keeps its blanks", "[S]\na=\"  x  \"  \n", {{u"S", u"a", u"  x  "}}, {}},
        {"escapes",
         "[S]\na=x\\ny\\t\\\\\\u00e9\\u00E9\\=\n",
         {{u"S", u"a", u"x\ny\t\\\u00e9\u00e9="}},
         {}},
        {"escaped blank at the end is kept", "[S]\na=x\\t  \n", {{u"S", u"a", u"x\t"}}, {}},
        {"value may hold = and [", "[S]\na=b=c[d]\n", {{u"S", u"a", u"b=c[d]"}}, {}},
        {"names match without regard to case; last value wins, first spelling stays",
         "[S]\nFull Screen=1\nfull screen=0\n[s]\nb=2\n",
         {{u"S", u"Full Screen", u"0"}, {u"S", u"b", u"2"}},
         {}},
        {"unknown escape kept as written",
         "[S]\na=\\q\n",
         {{u"S", u"a", u"\\q"}},
         {{2, DamageKind::bad_escape}}},
        {"short code unit escape",
         "[S]\na=\\u12\n",
         {{u"S", u"a", u"\\u12"}},
         {{2, DamageKind::bad_escape}}},
        {"backslash at the end of the line",
         "[S]\na=x\\\nb=2\n",
         {{u"S", u"a", u"x\\"}, {u"S", u"b", u"2"}},
         {{2, DamageKind::bad_escape}}},
        {"line without =",
         "[S]\ngarbage\nb=2\n",
         {{u"S", u"b", u"2"}},
         {{2, DamageKind::missing_equals}}},
        {"entry before any section",
         "a=1\n[S]\nb=2\n",
         {{u"S", u"b", u"2"}},
         {{1, DamageKind::entry_outside_section}}},
        {"unterminated section drops the entries below it",
         "[S]\na=1\n[T\nb=2\n[U]\nc=3\n",
         {{u"S", u"a", u"1"}, {u"U", u"c", u"3"}},
         {{3, DamageKind::unterminated_section}, {4, DamageKind::entry_outside_section}}},
        {"text after a section header",
         "[S] junk\na=1\n",
         {{u"S", u"a", u"1"}},
         {{1, DamageKind::text_after_section}}},
        {"unterminated quote",
         "[S]\na=\"abc\nb=2\n",
         {{u"S", u"a", u"abc"}, {u"S", u"b", u"2"}},
         {{2, DamageKind::unterminated_quote}}},
        {"text after a closing quote",
         "[S]\na=\"abc\" def\n",
         {{u"S", u"a", u"abc"}},
         {{2, DamageKind::text_after_quote}}},
        {"junk between a quoted name and =",
         "[S]\n\"a\" x=1\nb=2\n",
         {{u"S", u"b", u"2"}},
         {{2, DamageKind::missing_equals}}},
        {"invalid UTF-8 becomes U+FFFD",
         "[S]\na=x\xFFy\nb=\xC3\xA9\n",
         {{u"S", u"a", u"x\uFFFDy"}, {u"S", u"b", u"\u00e9"}},
         {{2, DamageKind::invalid_utf8}}},
        {"overlong and surrogate encodings",
         "[S]\na=\xC0\xAF\nb=\xED\xA0\x80\n",
         {{u"S", u"a", u"\uFFFD"}, {u"S", u"b", u"\uFFFD"}},
         {{2, DamageKind::invalid_utf8}, {3, DamageKind::invalid_utf8}}},
        {"NUL byte",
         std::string("[S]\na=x\0y\n", 10),
         {{u"S", u"a", u"x\uFFFDy"}},
         {{2, DamageKind::invalid_utf8}}},
        {"binary garbage",
         std::string("\x89PNG\r\n\x1A\n\0\0", 10),
         {},
         {{1, DamageKind::invalid_utf8},
          {1, DamageKind::missing_equals},
          {2, DamageKind::missing_equals},
          {3, DamageKind::invalid_utf8},
          {3, DamageKind::missing_equals}}},
    };
    for (const ParseCase& c : cases) {
        const ParseResult result = parse_profile(c.input);
        EXPECT_EQ(result.data, make_data(c.expected)) << c.name << "\nread:\n"
                                                      << describe(result.data);
        // The count is checked on its own, and the loop below compares only as far as the shorter
        // list, so a count mismatch never indexes past either list.
        EXPECT_EQ(result.damage.size(), c.damage.size()) << c.name;
        for (std::size_t i = 0; i < std::min(result.damage.size(), c.damage.size()); ++i) {
            EXPECT_EQ(result.damage[i].line, c.damage[i].line) << c.name << " #" << i;
            EXPECT_EQ(result.damage[i].kind, c.damage[i].kind) << c.name << " #" << i;
        }
    }
}

}  // namespace
}  // namespace plat::store

namespace plat::store {
namespace {

// Editing a file in place: each row is the file, the change, and the file expected after it.
TEST(ProfileRewrite, EditsTheFileAsAPersonWould) {
    // before is the file as typed, change is applied to its parsed data, and after is the text
    // rewrite_profile must produce.
    struct Case {
        const char* what;
        std::string before;
        ProfileChange change;
        std::string after;
    };
    // Untouched lines keep their exact bytes. A later duplicate line is removed and its value
    // moves to the first line, keeping that line's spelling. Comments around an erased section
    // stay. New entries go at the end of the section's last block, before a trailing comment.
    // Unreadable lines are dropped. A value with blanks at its edges is quoted.
    const Case cases[] = {
        {"byte order mark and unchanged lines stay as typed", "\xEF\xBB\xBF[S]\n a = 1 \nb=2\n",
         ProfileChange::set(u"S", u"b", u"3"), "\xEF\xBB\xBF[S]\n a = 1 \nb=3\n"},
        {"a last line without its end", "[S]\na=1", ProfileChange::set(u"S", u"b", u"2"),
         "[S]\na=1\nb=2\n"},
        {"duplicates: the first line holds the value", "[S]\na=1\nb=2\nA=3\n",
         ProfileChange::set(u"S", u"b", u"4"), "[S]\na=3\nb=4\n"},
        {"an erased section keeps the comments around it", "# top\n[S]\n# about a\na=1\n[T]\nt=1\n",
         ProfileChange::erase_section(u"S"), "# top\n# about a\n[T]\nt=1\n"},
        {"a section written twice gets new entries at its last part",
         "[S]\na=1\n[T]\nt=1\n[S]\nb=2\n# end\n", ProfileChange::set(u"s", u"c", u"3"),
         "[S]\na=1\n[T]\nt=1\n[S]\nb=2\nc=3\n# end\n"},
        {"a line that cannot be read goes", "[S]\nno equals here\na=1\n",
         ProfileChange::set(u"S", u"a", u"2"), "[S]\na=2\n"},
        {"a value needing quotes", "[S]\na=1\n", ProfileChange::set(u"S", u"a", u" x "),
         "[S]\na=\" x \"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProfileData data = parse_profile(c.before).data;
        c.change.apply_to(data);
        // Rewrites from the original text plus the changed data, so lines the change did not touch
        // can be kept as they were.
        const std::string after = rewrite_profile(c.before, data);
        EXPECT_EQ(after, c.after);
        // Reading the rewritten text must give back exactly the changed data.
        EXPECT_TRUE(parse_profile(after).data == data);
    }
}

}  // namespace
}  // namespace plat::store
