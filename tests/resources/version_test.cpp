// The version record, read back block by block and checked for what can go wrong with it: its
// numbers left behind when the build's version moves on, the numbers and their spelt-out
// strings disagreeing, a string the record must carry missing, a translation that names no
// string table.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/resources.h"

namespace {

// One block of the record: its key, value bytes, type and children.
struct Block {
    std::u16string key;
    std::vector<std::uint8_t> value;
    // 1 marks a text value whose value length counts 16-bit characters; any other type counts the
    // value length in bytes.
    WORD type = 0;
    std::vector<Block> children;
};

// Reads a little-endian 16-bit word at byte offset at. The caller must make sure that at + 1 lies
// inside the span.
WORD word_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<WORD>(b[at] | (b[at + 1] << 8));
}

std::size_t align4(std::size_t n) {
    // Rounds up to a multiple of 4: 37 and 40 both give 40, and 41 gives 44.
    return (n + 3) & ~std::size_t{3};
}

// Parses one version block from the start of b: a length word, a value-length word, a type word, a
// NUL-terminated UTF-16 key, padding to 4, the value, padding again, then children up to length.
// Offsets are taken from the block's own start. Children begin at aligned offsets, so their
// alignment holds too. For example, the 15-character key VS_VERSION_INFO ends at 6 + 30 = 36. The
// terminator brings this to 38, aligned to 40, and a 52-byte value then ends at 92.
std::optional<Block> read_block(std::span<const std::uint8_t> b) {
    if (b.size() < 6) {
        return std::nullopt;
    }
    const std::size_t length = word_at(b, 0);
    const std::size_t value_length = word_at(b, 2);
    Block block;
    block.type = word_at(b, 4);
    // A length under the 6-byte header, or one longer than the bytes given, is refused. This also
    // stops a zero-length child from looping forever.
    if (length > b.size() || length < 6) {
        return std::nullopt;
    }
    std::size_t at = 6;
    // The key stops at its NUL or at the block's end, whichever comes first.
    while (at + 1 < length && word_at(b, at) != 0) {
        block.key.push_back(static_cast<char16_t>(word_at(b, at)));
        at += 2;
    }
    at = align4(at + 2);
    // A text value of 5 characters counts as 5 but takes 10 bytes.
    const std::size_t value_bytes = block.type == 1 ? value_length * 2 : value_length;
    if (at + value_bytes > length) {
        return std::nullopt;
    }
    block.value.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + value_bytes));
    at = align4(at + value_bytes);
    // Each child is parsed from a subspan that ends at the parent's end. The offset then moves on
    // by the child's own length word, rounded up to 4. A child that fails to parse makes the whole
    // parent fail.
    while (at < length) {
        const auto child = read_block(b.subspan(at, length - at));
        if (!child) {
            return std::nullopt;
        }
        at = align4(at + word_at(b, at));
        block.children.push_back(*child);
    }
    return block;
}

std::u16string text_of(const std::vector<std::uint8_t>& value) {
    std::u16string out;
    // Decodes UTF-16LE up to the first NUL. A trailing odd byte is dropped.
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        const auto ch = static_cast<char16_t>(value[i] | (value[i + 1] << 8));
        if (ch == 0) {
            break;
        }
        out.push_back(ch);
    }
    return out;
}

DWORD dword_of(const std::vector<std::uint8_t>& v, std::size_t at) {
    return DWORD{v[at]} | (DWORD{v[at + 1]} << 8) | (DWORD{v[at + 2]} << 16) |
           (DWORD{v[at + 3]} << 24);
}

// The build's version ("1.0.0.1" from the project) as the record's four 16-bit parts.
std::vector<DWORD> build_version_parts() {
    unsigned parts[4] = {};
    // Parts that are not matched stay 0, so "1.0" gives {1, 0, 0, 0}. If not even one part is
    // read, the test fails, but the zeros are still returned.
    const int read =
        std::sscanf(VISTARELLE_VERSION, "%u.%u.%u.%u", &parts[0], &parts[1], &parts[2], &parts[3]);
    EXPECT_GE(read, 1) << VISTARELLE_VERSION;
    return {parts[0], parts[1], parts[2], parts[3]};
}

// A version as the record spells it in its strings: "1, 0, 0, 1".
std::u16string spelt(const std::vector<DWORD>& parts) {
    std::u16string out;
    for (const DWORD part : parts) {
        // The separator goes only between parts, so {10, 2, 0, 0} gives "10, 2, 0, 0".
        if (!out.empty()) {
            out += u", ";
        }
        // The ASCII digits are widened one by one to char16_t.
        for (const char digit : std::to_string(part)) {
            out.push_back(static_cast<char16_t>(digit));
        }
    }
    return out;
}

std::vector<DWORD> parts_of(DWORD most_significant, DWORD least_significant) {
    // Splits each 32-bit value into a high and a low 16-bit half: 0x00010000 and 0x00000001 give
    // {1, 0, 0, 1}.
    return {most_significant >> 16, most_significant & 0xFFFF, least_significant >> 16,
            least_significant & 0xFFFF};
}

struct VersionRecord {
    Block root;
    std::map<std::u16string, std::u16string> strings;
};

std::optional<VersionRecord> read_record() {
    // The version record is resource 1 of the version type.
    const auto bytes = plat::resources::find_raw(plat::resources::Type::version, 1);
    if (!bytes) {
        return std::nullopt;
    }
    auto root = read_block(*bytes);
    // The record must have exactly two children, and the first of them exactly one string table.
    // The other tests below index into these without checking again.
    if (!root || root->children.size() != 2 || root->children[0].children.size() != 1) {
        return std::nullopt;
    }
    VersionRecord record{*root, {}};
    for (const Block& entry : root->children[0].children[0].children) {
        // EXPECT rather than ASSERT, so an entry that is not text is still decoded and stored. An
        // entry key that appears twice keeps its last value.
        EXPECT_EQ(entry.type, 1) << "a string entry holds text";
        record.strings[entry.key] = text_of(entry.value);
    }
    return record;
}

TEST(VersionResource, TheFixedNumbersAreTheBuildsVersion) {
    const auto record = read_record();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->root.key, u"VS_VERSION_INFO");
    const auto& fixed = record->root.value;
    // The fixed part is thirteen 32-bit fields. The ones read below are: 0 the signature, 8 and 12
    // the file version's high and low halves, 16 and 20 the product version's, 24 the flag mask
    // and 28 the flags.
    ASSERT_EQ(fixed.size(), 52U);
    EXPECT_EQ(dword_of(fixed, 0), 0xFEEF04BDU) << "the fixed part's signature";
    const auto version = build_version_parts();
    EXPECT_EQ(parts_of(dword_of(fixed, 8), dword_of(fixed, 12)), version) << "file version";
    EXPECT_EQ(parts_of(dword_of(fixed, 16), dword_of(fixed, 20)), version) << "product version";
    // Every set flag bit must also be set in the mask.
    EXPECT_EQ(dword_of(fixed, 28) & ~dword_of(fixed, 24), 0U) << "flags outside their mask";
}

TEST(VersionResource, TheStringsArePresentAndAgreeWithTheNumbers) {
    const auto record = read_record();
    ASSERT_TRUE(record.has_value());
    const auto& strings = record->strings;
    // A missing key reads as empty, so the presence check and the comparisons below treat missing
    // and empty the same way.
    auto text = [&strings](const char16_t* key) {
        const auto found = strings.find(key);
        return found != strings.end() ? found->second : std::u16string();
    };
    for (const char16_t* key :
         {u"CompanyName", u"FileDescription", u"FileVersion", u"InternalName", u"LegalCopyright",
          u"OriginalFilename", u"ProductName", u"ProductVersion"}) {
        EXPECT_FALSE(text(key).empty())
            << "missing or empty: "
            << std::string(key, key + std::char_traits<char16_t>::length(key));
    }
    const std::u16string version = spelt(build_version_parts());
    EXPECT_EQ(text(u"FileVersion"), version);
    EXPECT_EQ(text(u"ProductVersion"), version);
    // The names agree with each other: one program, one maker.
    const std::u16string name = text(u"InternalName");
    // rfind at position 0 is a starts-with test: OriginalFilename must begin with InternalName.
    EXPECT_EQ(text(u"OriginalFilename").rfind(name, 0), 0U);
    EXPECT_NE(text(u"ProductName").find(name), std::u16string::npos);
    EXPECT_NE(text(u"FileDescription").find(name), std::u16string::npos);
    EXPECT_NE(text(u"LegalCopyright").find(text(u"CompanyName")), std::u16string::npos);
}

// The translation names the language and code page of the one string table.
TEST(VersionResource, TheTranslationNamesTheStringTable) {
    const auto record = read_record();
    ASSERT_TRUE(record.has_value());
    const Block& string_info = record->root.children[0];
    const Block& var_info = record->root.children[1];
    EXPECT_EQ(string_info.key, u"StringFileInfo");
    EXPECT_EQ(var_info.key, u"VarFileInfo");
    ASSERT_EQ(var_info.children.size(), 1U);
    EXPECT_EQ(var_info.children[0].key, u"Translation");
    const auto& pair = var_info.children[0].value;
    ASSERT_EQ(pair.size(), 4U);
    char table[9] = {};
    // Formats language and code page as two 4-digit hex numbers, so words 0x1234 and 0x00ab give
    // "123400ab".
    std::snprintf(table, sizeof table, "%04x%04x", word_at(pair, 0), word_at(pair, 2));
    // The eight ASCII characters are widened and must equal the string table's key.
    EXPECT_EQ(string_info.children[0].key, std::u16string(table, table + 8));
}

}  // namespace
