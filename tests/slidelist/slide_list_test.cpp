/*
 * Tests SlideList::Load against slide list files written into a temporary program folder. The
 * fixture points the program path at that folder and gives a CWinApp settings held in memory.
 * After each load, m_paths and m_sizes show which entries were accepted, and the stored profile
 * string shows which title Load wrote. The tests cover a worked example, files that cannot be
 * opened, a table of signature, title and entry rules, a huge file full of junk, and loading with
 * no application object.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/module.h"
#include "platform/framework/winapp.h"
#include "platform/store/memory_profile_store.h"
#include "slidelist/slide_list.h"
#include "tests/base/temp_folder.h"

namespace {

using testing_support::TempFolder;
using namespace std::string_literals;
namespace fs = std::filesystem;

constexpr const char16_t* kSection = u"MirekoSettings";
constexpr const char16_t* kTitle = u"Title";
// The default passed to GetProfileString, so "no title written" reads differently from an empty
// stored title.
constexpr const char16_t* kNoTitle = u"<no title stored>";

// A program folder with an application object whose settings live in memory.
class SlideListFixture : public ::testing::Test {
protected:
    // The override is set before InitAppNames, so the application takes its names from the
    // temporary program folder. The destructor clears it, so later tests see the real program path
    // again.
    SlideListFixture() : program_folder(tmp.make_folder("Program Files/Album")) {
        plat::set_program_path_override(program_folder / "Vistarelle.exe");
        app.InitAppNames();
        app.SetProfileStore(store);
    }
    ~SlideListFixture() override { plat::set_program_path_override({}); }

    // The program folder as a device path ending in a backslash.
    CString folder() const { return plat::device_path_from_host(program_folder) + u"\\"; }

    // Writes a file of exactly size bytes below the program folder. Load keeps an entry only when
    // its file exists with the declared size, so each size here must match the list line that
    // names it.
    void picture(const std::string& relative, std::size_t size) const {
        tmp.write_sized(fs::path("Program Files/Album") / relative, size);
    }

    // Every call writes the same file name, so each load replaces the list of the one before.
    BOOL load(const std::string& contents) {
        tmp.write("Program Files/Album/Vistarelle.INI", contents);
        return list.Load(folder() + u"Vistarelle.INI");
    }

    CString stored_title() { return app.GetProfileString(kSection, kTitle, kNoTitle); }

    // Copies m_paths into std::u16string, so whole lists compare with EXPECT_EQ and print on
    // failure.
    std::vector<std::u16string> paths() const {
        std::vector<std::u16string> result;
        for (INT_PTR i = 0; i < list.m_paths.GetSize(); ++i) {
            result.emplace_back(list.m_paths[i].view());
        }
        return result;
    }

    // Declaration order matters: tmp is built before program_folder, which the constructor makes
    // from it. The store exists before the constructor body hands it to app.
    TempFolder tmp;
    fs::path program_folder;
    CWinApp app;
    std::shared_ptr<plat::store::MemoryProfileStore> store =
        std::make_shared<plat::store::MemoryProfileStore>();
    SlideList list;
};

// The list of the show of a harbour walk, with files of the exact sizes it declares.
TEST_F(SlideListFixture, WorkedExample) {
    // old.jpg is 5012 bytes but its line says 5001, so it is refused. quay.jpg lies outside the
    // program folder and is named by its full path. The line notes=none has no number.
    picture("harbour.jpg", 48213);
    picture("pics/boats.gif", 7790);
    picture("old.jpg", 5012);
    tmp.write_sized("My Documents/quay.jpg", 102400);
    const CString quay = tmp.device("My Documents/quay.jpg");
    // The signature must equal the sum of each accepted size modulo the accepted count. With three
    // entries: 48213 mod 3 = 0, 102400 mod 3 = 1 and 7790 mod 3 = 2. These sum to 3, so 3 agrees
    // and 4 does not.
    const std::string lines =
        ";TITLE= Harbour Walk\r\n"
        ";SIGNATURE={sig}\r\n"
        "harbour.jpg = 48213\r\n" +
        plat::to_utf8(quay) +
        "=102400\r\n"
        "\r\n"
        "pics\\boats.gif=7790\r\n"
        "old.jpg=5001\r\n"
        "notes=none\r\n";
    // Replaces the five characters of {sig}, so the two loads differ only in the signature.
    const auto with_signature = [&](const std::string& sig) {
        std::string text = lines;
        text.replace(text.find("{sig}"), 5, sig);
        return text;
    };

    EXPECT_TRUE(load(with_signature("3")));
    EXPECT_EQ(paths(), (std::vector<std::u16string>{
                           (folder() + u"harbour.jpg").str(),
                           quay.str(),
                           (folder() + u"pics\\boats.gif").str(),
                       }));
    // Each size sits at the same index as its path, in file order.
    ASSERT_EQ(list.m_sizes.GetSize(), 3);
    EXPECT_EQ(list.m_sizes[0], 48213u);
    EXPECT_EQ(list.m_sizes[1], 102400u);
    EXPECT_EQ(list.m_sizes[2], 7790u);
    EXPECT_EQ(stored_title(), u"Harbour Walk");
    // An index outside 0 to count-1 gives an empty string, as the calls with 3 and -1 show.
    EXPECT_EQ(list.PathAt(1), quay);
    EXPECT_EQ(list.PathAt(3), u"");
    EXPECT_EQ(list.PathAt(-1), u"");

    // With a signature that does not agree the list is thrown away; the title stays written.
    store->apply(plat::store::ProfileChange::erase_section(kSection));
    SlideList failed;
    tmp.write("Program Files/Album/Vistarelle.INI", with_signature("4"));
    EXPECT_FALSE(failed.Load(folder() + u"Vistarelle.INI"));
    EXPECT_EQ(failed.m_paths.GetSize(), 0);
    EXPECT_EQ(failed.m_sizes.GetSize(), 0);
    // A capacity of 0 shows that the refused list frees its storage instead of only emptying it.
    EXPECT_EQ(failed.m_sizes.capacity(), 0u);
    EXPECT_EQ(stored_title(), u"Harbour Walk");
}

// Load is expected to return FALSE for a missing file, an empty path and a folder. Each time, the
// earlier entries and the stored title must stay as they were.
TEST_F(SlideListFixture, MissingFileChangesNothing) {
    store->write(kSection, kTitle, u"earlier");
    list.m_paths.Add(CString(u"kept"));
    list.m_sizes.Add(1);
    EXPECT_FALSE(list.Load(folder() + u"Vistarelle.INI"));
    EXPECT_FALSE(list.Load(CString()));
    EXPECT_FALSE(list.Load(folder()));  // a folder is not a slide list
    EXPECT_EQ(paths(), std::vector<std::u16string>{u"kept"});
    EXPECT_EQ(stored_title(), u"earlier");
}

TEST_F(SlideListFixture, EntriesSignatureAndTitle) {
    picture("a.jpg", 10);
    picture("b.jpg", 11);
    picture("c.jpg", 12);
    picture(";a.jpg", 10);
    picture("Caps.JPG", 14);
    tmp.write_sized("elsewhere/e.jpg", 15);
    const std::string e_full = plat::to_utf8(tmp.device("elsewhere/e.jpg"));

    struct Case {
        const char* name;
        std::string file;
        BOOL result;
        std::vector<std::u16string> accepted;  // names below the program folder, or full paths
        std::optional<std::u16string> title;   // what the stored title is afterwards
    };
    // Eight characters of a.jpg=10 plus 501 spaces make a first piece of 509 characters. That puts
    // b.jpg=11 into a piece of its own, read as a separate entry. The comment case works the same
    // way: the semicolon and 508 letters fill the first piece.
    const std::string spaces(501, ' ');
    const Case cases[] = {
        // Signature rules: the sum of each accepted size modulo the accepted count.
        {"one entry, no signature", "a.jpg=10", TRUE, {u"a.jpg"}, {}},
        {"one entry, signature 0", ";SIGNATURE=0\na.jpg=10\n", TRUE, {u"a.jpg"}, {}},
        {"no signature, remainders sum to 1", "a.jpg=10\nb.jpg=11\n", FALSE, {}, {}},
        {"no signature, remainders sum to 0",
         "a.jpg=10\nc.jpg=12\n",
         TRUE,
         {u"a.jpg", u"c.jpg"},
         {}},
        {"signature agrees", ";SIGNATURE=1\na.jpg=10\nb.jpg=11\n", TRUE, {u"a.jpg", u"b.jpg"}, {}},
        {"later signature wins", ";SIGNATURE=1\n;SIGNATURE=5\na.jpg=10\nb.jpg=11\n", FALSE, {}, {}},
        {"signature after the entries",
         "a.jpg=10\nb.jpg=11\n;SIGNATURE=7\n;SIGNATURE=1",
         TRUE,
         {u"a.jpg", u"b.jpg"},
         {}},
        {"signature with spaces and text",
         ";SIGNATURE=  +1 (two files)\na.jpg=10\nb.jpg=11\n",
         TRUE,
         {u"a.jpg", u"b.jpg"},
         {}},
        {"signature without =", ";SIGNATURE 1\na.jpg=10\nb.jpg=11\n", FALSE, {}, {}},
        {"signature is case-sensitive", ";signature=1\na.jpg=10\nb.jpg=11\n", FALSE, {}, {}},
        {"no accepted entries, no signature", "missing.jpg=10\n", TRUE, {}, {}},
        {"no accepted entries, signature 0", ";SIGNATURE=0\nmissing.jpg=10\n", TRUE, {}, {}},
        {"no accepted entries, signature 1", ";SIGNATURE=1\nmissing.jpg=10\n", FALSE, {}, {}},
        {"empty file", "", TRUE, {}, {}},
        // Beyond the 32-bit range the number saturates instead of wrapping to 1.
        {"signature saturates", ";SIGNATURE=4294967297\na.jpg=10\nb.jpg=11\n", FALSE, {}, {}},
        {"size saturates", "a.jpg=4294967306\n", TRUE, {}, {}},
        {"negative size is another size", "a.jpg=-10\n", TRUE, {}, {}},
        // Title rules.
        {"title trimmed of spaces", ";TITLE=   Harbour Walk  \r\n", TRUE, {}, u"Harbour Walk"},
        {"title keeps tabs", ";TITLE=\tHarbour\t\n", TRUE, {}, u"\tHarbour\t"},
        {"title after the first =", ";TITLE=a=b\n", TRUE, {}, u"a=b"},
        {"SUBTITLE is a title", ";SUBTITLE=Spring\n", TRUE, {}, u"Spring"},
        {"title is case-sensitive", ";title=Spring\n", TRUE, {}, {}},
        {"title without =", ";TITLE Spring\n", TRUE, {}, {}},
        {"empty title is stored", ";TITLE=\n", TRUE, {}, u""},
        {"second title stays", ";TITLE=One\n;TITLE=Two\n", TRUE, {}, u"Two"},
        {"title and signature on one line",
         ";TITLE SIGNATURE=1\na.jpg=10\nb.jpg=11\n",
         TRUE,
         {u"a.jpg", u"b.jpg"},
         u"1"},
        {"title written though the list fails",
         ";TITLE=Kept\n;SIGNATURE=9\na.jpg=10\n",
         FALSE,
         {},
         u"Kept"},
        {"title widened by the code page", ";TITLE=Caf\xE9 \x80\n", TRUE, {}, u"Caf\u00E9 \u20AC"},
        // Entry rules.
        {"leading space before ;", "  ;a.jpg=10\n", TRUE, {u";a.jpg"}, {}},
        {"size with spaces and a word", "a.jpg=   10 bytes\n", TRUE, {u"a.jpg"}, {}},
        {"name trimmed of spaces only", "   a.jpg   =10\n\tb.jpg=11\n", TRUE, {u"a.jpg"}, {}},
        {"size 0 or no number", "a.jpg=0\nb.jpg=none\nc.jpg\n", TRUE, {}, {}},
        {"wrong size", "a.jpg=11\n", TRUE, {}, {}},
        {"missing file", "missing.jpg=10\nmissing.jpg=0\n", TRUE, {}, {}},
        {"duplicates count twice", "a.jpg=10\na.jpg=10\n", TRUE, {u"a.jpg", u"a.jpg"}, {}},
        {"duplicates in the signature",
         ";SIGNATURE=1\nb.jpg=11\nb.jpg=11\nb.jpg=11\n",
         FALSE,
         {},
         {}},
        {"name in another case", "CAPS.jpg=14\n", TRUE, {u"CAPS.jpg"}, {}},
        {"full path", e_full + "=15\n", TRUE, {u"*" + plat::from_utf8(e_full).str()}, {}},
        {"empty name is the folder", "=10\n", TRUE, {}, {}},
        {"second = belongs to the size", "a.jpg=x=10\n", TRUE, {}, {}},
        {"line ends of every kind",
         "a.jpg=10\rb.jpg=11\n\n;SIGNATURE=1\r\n",
         TRUE,
         {u"a.jpg", u"b.jpg"},
         {}},
        {"a zero byte cuts the line",
         "a.jpg=10\0zz=1\nb.jpg=11\n;SIGNATURE=1"s,
         TRUE,
         {u"a.jpg", u"b.jpg"},
         {}},
        // A line longer than 508 characters is parsed in pieces.
        {"long line in pieces",
         "a.jpg=10" + spaces + "b.jpg=11\n;SIGNATURE=1\n",
         TRUE,
         {u"a.jpg", u"b.jpg"},
         {}},
        {"comment piece of a long line",
         ";" + std::string(508, 'c') + ";TITLE=piece\n",
         TRUE,
         {},
         u"piece"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The title and both lists are cleared before each case, so nothing one case accepted or
        // stored can show in the next.
        store->apply(plat::store::ProfileChange::erase_section(kSection));
        list.m_paths.RemoveAll();
        list.m_sizes.RemoveAll();
        EXPECT_EQ(load(c.file), c.result);
        std::vector<std::u16string> expected;
        for (const auto& name : c.accepted) {
            // A leading * marks a full path compared as it stands. Other names are joined to the
            // program folder as Load is expected to resolve them.
            expected.push_back(name.front() == u'*' ? name.substr(1)
                                                    : (folder() + name.c_str()).str());
        }
        EXPECT_EQ(paths(), expected);
        // Every accepted path must have exactly one size.
        EXPECT_EQ(list.m_sizes.GetSize(), list.m_paths.GetSize());
        // An empty optional means Load writes no title, which reads back as kNoTitle.
        EXPECT_EQ(stored_title(), c.title ? c.title->c_str() : kNoTitle);
    }
}

// Whatever the file holds, the load finishes and keeps only what it accepts.
TEST_F(SlideListFixture, BadInputKeepsOnlyAcceptedEntries) {
    picture("a.jpg", 10);
    std::string file;
    // Four rounds of every byte value put NUL, CR, LF, ';' and '=' next to each other in many
    // orders ahead of the real lines.
    for (int round = 0; round < 4; ++round) {
        for (int b = 0; b < 256; ++b) {
            file += static_cast<char>(b);  // every byte value, NUL included
        }
    }
    file += "\n" + std::string(2'000'000, 'z') + "\n";  // a line of megabytes, in pieces
    for (int i = 0; i < 1'000'000; ++i) {
        file += "junk\r";  // a million lines
    }
    // The only line that can be accepted comes last, with no line end, so the final partial line
    // must still be parsed.
    file += "a.jpg=10";  // no final line end
    EXPECT_TRUE(load(file));
    EXPECT_EQ(paths(), std::vector<std::u16string>{(folder() + u"a.jpg").str()});
    // The arrays may grow only for the one accepted entry, not for each of the million refused
    // lines.
    EXPECT_LE(list.m_paths.capacity(), 2u);
    EXPECT_LE(list.m_sizes.capacity(), 2u);
}

// A tool may load a list without an application object: the program folder then comes from
// the program's own path, and there is nowhere to store the title.
TEST(SlideListWithoutApplication, UsesTheProgramPath) {
    // Fails if an application object from another test is still alive, since the point is to load
    // without one.
    ASSERT_EQ(AfxGetApp(), nullptr);
    TempFolder tmp;
    tmp.write_sized("a.jpg", 10);
    tmp.write("Vistarelle.INI", ";TITLE=Tool\na.jpg=10\n");
    // The program path's folder becomes the temporary folder, so a.jpg resolves there. The
    // override is cleared straight after the load.
    plat::set_program_path_override(tmp.path() / "Vistarelle.exe");
    SlideList list;
    EXPECT_TRUE(list.Load(tmp.device("Vistarelle.INI")));
    plat::set_program_path_override({});
    EXPECT_EQ(list.PathAt(0), tmp.device("a.jpg"));
}

}  // namespace
