// The version record, read back block by block.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "platform/base/resources.h"

namespace {

// One block of the record: its key, value bytes, type and children.
struct Block {
    std::u16string key;
    std::vector<std::uint8_t> value;
    WORD type = 0;
    std::vector<Block> children;
};

WORD word_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<WORD>(b[at] | (b[at + 1] << 8));
}

std::size_t align4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

std::optional<Block> read_block(std::span<const std::uint8_t> b) {
    if (b.size() < 6) {
        return std::nullopt;
    }
    const std::size_t length = word_at(b, 0);
    const std::size_t value_length = word_at(b, 2);
    Block block;
    block.type = word_at(b, 4);
    if (length > b.size() || length < 6) {
        return std::nullopt;
    }
    std::size_t at = 6;
    while (at + 1 < length && word_at(b, at) != 0) {
        block.key.push_back(static_cast<char16_t>(word_at(b, at)));
        at += 2;
    }
    at = align4(at + 2);
    const std::size_t value_bytes = block.type == 1 ? value_length * 2 : value_length;
    if (at + value_bytes > length) {
        return std::nullopt;
    }
    block.value.assign(b.begin() + static_cast<std::ptrdiff_t>(at),
                       b.begin() + static_cast<std::ptrdiff_t>(at + value_bytes));
    at = align4(at + value_bytes);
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

TEST(VersionResource, RecordHoldsFixedInfoStringsAndTranslation) {
    const auto bytes = plat::resources::find_raw(plat::resources::Type::version, 1);
    ASSERT_TRUE(bytes.has_value());
    const auto root = read_block(*bytes);
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(root->key, u"VS_VERSION_INFO");
    ASSERT_EQ(root->value.size(), 52U);
    const auto& fixed = root->value;
    EXPECT_EQ(dword_of(fixed, 0), 0xFEEF04BDU);
    EXPECT_EQ(dword_of(fixed, 8), 0x00010000U) << "file version 1.0";
    EXPECT_EQ(dword_of(fixed, 12), 0x00000001U) << "file version .0.1";
    EXPECT_EQ(dword_of(fixed, 16), 0x00010000U) << "product version 1.0";
    EXPECT_EQ(dword_of(fixed, 20), 0x00000001U) << "product version .0.1";
    EXPECT_EQ(dword_of(fixed, 24), 0x3FU) << "flags mask";
    EXPECT_EQ(dword_of(fixed, 28), 0U) << "no flags";
    EXPECT_EQ(dword_of(fixed, 32), 0x4U) << "file system";
    EXPECT_EQ(dword_of(fixed, 36), 1U) << "an application";

    ASSERT_EQ(root->children.size(), 2U);
    const Block& string_info = root->children[0];
    EXPECT_EQ(string_info.key, u"StringFileInfo");
    ASSERT_EQ(string_info.children.size(), 1U);
    const Block& table = string_info.children[0];
    EXPECT_EQ(table.key, u"040904b0");
    std::map<std::u16string, std::u16string> values;
    for (const Block& entry : table.children) {
        EXPECT_EQ(entry.type, 1);
        values[entry.key] = text_of(entry.value);
    }
    const std::map<std::u16string, std::u16string> expected{
        {u"Comments", u""},
        {u"CompanyName", u"Tolvane"},
        {u"FileDescription", u"Vistarelle WCE MFC Application"},
        {u"FileVersion", u"1, 0, 0, 1"},
        {u"InternalName", u"Vistarelle"},
        {u"LegalCopyright", values[u"LegalCopyright"]},
        {u"LegalTrademarks", u""},
        {u"OriginalFilename", u"Vistarelle.EXE"},
        {u"PrivateBuild", u""},
        {u"ProductName", u"Vistarelle Application"},
        {u"ProductVersion", u"1, 0, 0, 1"},
        {u"SpecialBuild", u""},
    };
    EXPECT_EQ(values, expected);
    EXPECT_FALSE(values[u"LegalCopyright"].empty());

    const Block& var_info = root->children[1];
    EXPECT_EQ(var_info.key, u"VarFileInfo");
    ASSERT_EQ(var_info.children.size(), 1U);
    EXPECT_EQ(var_info.children[0].key, u"Translation");
    EXPECT_EQ(var_info.children[0].value, (std::vector<std::uint8_t>{0x09, 0x04, 0xB0, 0x04}));
}

}  // namespace
