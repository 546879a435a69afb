/*
 * Tests ClassifySlideLine, which reads one slide-list line against the album folder and returns
 * its kind, any signature or title it sets, and for entries a name, path, sizes and fate. A
 * file-attribute hook held by each test answers size queries from a fixed table and records every
 * path asked for. The tests can then check both the result and exactly which files were looked up.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/file_attributes_hook.h"
#include "slidelist/line_classifier.h"

namespace {

// The trailing backslash matters: a bare name is appended as is, while a name starting with a
// backslash is used unchanged as the path.
constexpr const char16_t* kFolder = u"\\Program Files\\Album\\";

// The files the queries find: full path to (high, low) size words.
struct FileSize {
    DWORD high;
    DWORD low;
};
// huge.jpg has a high word of 1 to show that only the low word is compared; neg.jpg's low word is
// 2^32 - 10.
const std::map<std::u16string, FileSize> kFiles = {
    {u"\\Program Files\\Album\\harbour.jpg", {0, 48213}},
    {u"\\My Documents\\quay.jpg", {0, 102400}},
    {u"\\Program Files\\Album\\old.jpg", {0, 5012}},
    {u"\\Program Files\\Album\\notes", {0, 40}},
    {u"\\Program Files\\Album\\;a.jpg", {0, 10}},
    {u"\\Program Files\\Album\\huge.jpg", {1, 10}},
    {u"\\Program Files\\Album\\neg.jpg", {0, 0xFFFFFFF6}},
};

// Records the attribute queries and answers them from kFiles.
class ClassifySlideLineTest : public ::testing::Test {
protected:
    SlideLine classify(const char16_t* line) {
        // Cleared on each call, so each case sees only its own lookups.
        queried.clear();
        return ClassifySlideLine(CString(line), CString(kFolder));
    }

    std::vector<std::u16string> queried;
    const plat::ScopedFileAttributesHook hook{
        [this](LPCTSTR name, WIN32_FILE_ATTRIBUTE_DATA& info) -> BOOL {
            queried.emplace_back(name);
            const auto file = kFiles.find(name);
            if (file == kFiles.end()) {
                // An unknown path answers FALSE, which gone.jpg shows comes out as missing.
                return FALSE;
            }
            // Zeroed so that fields other than the size words are zero.
            info = {};
            info.nFileSizeHigh = file->second.high;
            info.nFileSizeLow = file->second.low;
            return TRUE;
        }};
};

// Comments set a signature, a title, both or neither; other lines are ignored. None of them
// costs a query.
TEST_F(ClassifySlideLineTest, CommentsAndOtherLines) {
    struct Case {
        const char16_t* line;
        SlideLineKind kind;
        std::optional<LONG> signature;
        std::optional<std::u16string> title;
    };
    // "+3 files" still sets 3, a line holding both keys sets both from the same text, and the
    // lowercase key sets nothing. A semicolon after leading spaces makes a name, not a comment.
    const Case cases[] = {
        {u";TITLE=  Harbour Walk \n", SlideLineKind::comment, {}, u"Harbour Walk"},
        {u";SIGNATURE= +3 files\n", SlideLineKind::comment, 3, {}},
        {u";TITLE SIGNATURE= 7 \n", SlideLineKind::comment, 7, u"7"},
        {u";SIGNATURE 3\n", SlideLineKind::comment, {}, {}},
        {u";title=x\n", SlideLineKind::comment, {}, {}},
        {u";a.jpg=10\n", SlideLineKind::comment, {}, {}},
        {u"\n", SlideLineKind::other, {}, {}},
        {u"harbour.jpg\n", SlideLineKind::other, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::to_utf8(std::u16string_view(c.line)));
        const SlideLine got = classify(c.line);
        EXPECT_EQ(got.kind, c.kind);
        EXPECT_EQ(got.bSetsSignature, c.signature.has_value());
        EXPECT_EQ(got.nSignature, c.signature.value_or(0));
        EXPECT_EQ(got.bSetsTitle, c.title.has_value());
        EXPECT_EQ(got.strTitle.str(), c.title.value_or(u""));
        // No comment or other line comes out as accepted.
        EXPECT_NE(got.fate, SlideEntryFate::accepted);
        EXPECT_TRUE(queried.empty());
    }
}

// An entry's name, path, sizes and fate, with one query of its own path when its size is
// nonzero and none otherwise.
TEST_F(ClassifySlideLineTest, Entries) {
    using F = SlideEntryFate;
    struct Case {
        const char16_t* line;
        SlideEntryFate fate;
        std::u16string name;
        std::u16string path;
        UINT declared;
        std::optional<UINT> actual;
    };
    const std::u16string album = kFolder;
    // 5001 against 5012 is a mismatch; "none" declares 0 and never gets a lookup; "-10" is stored
    // as 0xFFFFFFF6.
    const Case cases[] = {
        {u" harbour.jpg = 48213\n", F::accepted, u"harbour.jpg", album + u"harbour.jpg", 48213,
         48213},
        {u"\\My Documents\\quay.jpg=102400", F::accepted, u"\\My Documents\\quay.jpg",
         u"\\My Documents\\quay.jpg", 102400, 102400},
        {u"old.jpg=5001\n", F::sizeMismatch, u"old.jpg", album + u"old.jpg", 5001, 5012},
        {u"gone.jpg=100\n", F::missing, u"gone.jpg", album + u"gone.jpg", 100, {}},
        // The file exists, but a size of 0 is never looked up.
        {u"notes=none\n", F::zeroSize, u"notes", album + u"notes", 0, {}},
        {u"  ;a.jpg=10\n", F::accepted, u";a.jpg", album + u";a.jpg", 10, 10},
        // Only the low 32 bits of a size take part.
        {u"huge.jpg=10\n", F::accepted, u"huge.jpg", album + u"huge.jpg", 10, 10},
        {u"neg.jpg=-10\n", F::accepted, u"neg.jpg", album + u"neg.jpg", 0xFFFFFFF6, 0xFFFFFFF6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::to_utf8(std::u16string_view(c.line)));
        const SlideLine got = classify(c.line);
        EXPECT_EQ(got.kind, SlideLineKind::entry);
        EXPECT_FALSE(got.bSetsSignature || got.bSetsTitle);
        EXPECT_EQ(got.fate, c.fate);
        EXPECT_EQ(got.strName.str(), c.name);
        EXPECT_EQ(got.strPath.str(), c.path);
        EXPECT_EQ(got.nDeclaredSize, c.declared);
        EXPECT_EQ(got.bHasActualSize, c.actual.has_value());
        EXPECT_EQ(got.nActualSize, c.actual.value_or(0));
        // One query of the full path when the declared size is nonzero, and none when it is 0.
        EXPECT_EQ(queried, c.declared != 0 ? std::vector<std::u16string>{c.path}
                                           : std::vector<std::u16string>{});
    }
}

}  // namespace
