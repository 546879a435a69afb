/*
 * Checks the string and raw resource tables through the framework calls. It covers how LoadString
 * cuts and terminates a copy, what a missing identifier leaves behind, loading through CString,
 * and raw entries kept apart by type as well as identifier. The file-scope Registration holds a
 * lambda that adds the one test string, and every test here looks that string up by kId.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "platform/base/cstring.h"
#include "platform/base/resources.h"

namespace {

namespace res = plat::resources;

constexpr UINT kId = 60001;
const res::Registration test_strings{[] { res::add_string(kId, u"Harbour"); }};

TEST(Resources, LoadStringCopiesAtMostMaxMinusOneCharacters) {
    struct Case {
        int max;
        int expected_count;
        const char16_t* expected_text;
    };
    // Each case traces the cut: max 7 leaves room for six characters and the terminator, so
    // "Harbou" comes back with count 6, and max 1 leaves room for the terminator alone, so the
    // count is 0 and the text is empty.
    const Case cases[] = {
        {100, 7, u"Harbour"}, {8, 7, u"Harbour"}, {7, 6, u"Harbou"}, {2, 1, u"H"}, {1, 0, u""},
    };
    for (const auto& c : cases) {
        // The buffer has 101 elements so that buffer[max] exists even for max 100, and the '#'
        // fill lets the last check see any write past the limit.
        std::array<TCHAR, 101> buffer;
        buffer.fill(u'#');
        EXPECT_EQ(LoadString(AfxGetResourceHandle(), kId, buffer.data(), c.max), c.expected_count);
        EXPECT_EQ(CString(buffer.data()), c.expected_text) << c.max;
        EXPECT_EQ(buffer[static_cast<std::size_t>(c.max)], u'#') << "wrote past max " << c.max;
    }
    TCHAR untouched = u'#';
    // A zero max must leave the buffer untouched, and a null buffer must give 0 instead of a
    // write.
    EXPECT_EQ(LoadString(nullptr, kId, &untouched, 0), 0);
    EXPECT_EQ(untouched, u'#');
    EXPECT_EQ(LoadString(nullptr, kId, nullptr, 10), 0);
}

TEST(Resources, MissingStringsLoadNothing) {
    // The buffer starts as "xy" so the check below can see that a failed load still writes a
    // terminator at index 0; 60999 is never registered.
    TCHAR buffer[8] = {u'x', u'y'};
    EXPECT_EQ(LoadString(AfxGetInstanceHandle(), 60999, buffer, 8), 0);
    EXPECT_EQ(buffer[0], 0);
    CString s(u"kept");
    // On failure the CString keeps its earlier contents.
    EXPECT_FALSE(s.LoadString(60999));
    EXPECT_EQ(s, u"kept");
    EXPECT_TRUE(s.LoadString(kId));
    EXPECT_EQ(s, u"Harbour");
    // The framework's string constructor loads a resource given as an identifier.
    EXPECT_EQ(CString(MAKEINTRESOURCE(kId)), u"Harbour");
    EXPECT_NE(AfxGetResourceHandle(), nullptr);
    // Both handles are the same, so a string registered once is found through either of them.
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
}

TEST(Resources, RawEntriesAreKeptByTypeAndIdentifier) {
    const std::uint8_t menu[] = {1, 2, 3};
    const std::uint8_t dialog[] = {9};
    res::add_raw(res::Type::menu, 128, menu);
    // The same identifier 128 under another type must be a separate entry and leave the menu bytes
    // as they were.
    res::add_raw(res::Type::dialog, 128, dialog);
    const auto found = res::find_raw(res::Type::menu, 128);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 3u);
    EXPECT_EQ((*found)[2], 3);
    EXPECT_EQ(res::find_raw(res::Type::dialog, 128)->size(), 1u);
    // No bitmap was added under 128, so only the type can tell this lookup apart from the two
    // found above.
    EXPECT_FALSE(res::find_raw(res::Type::bitmap, 128).has_value());
    // A later registration replaces the earlier one.
    res::add_string(kId + 1, u"one");
    res::add_string(kId + 1, u"two");
    EXPECT_EQ(res::find_string(kId + 1), u"two");
}

}  // namespace
