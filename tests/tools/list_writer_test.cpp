// Writing slide lists: the signature arithmetic and the text the loader reads back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/listfile/list_writer.h"

namespace {

TEST(ListSignature, SumsEachSizeModuloTheCountWrappingAt32Bits) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> sizes;
        std::uint32_t signature;
    };
    const Case cases[] = {
        {"no entries", {}, 0},
        {"one entry: anything modulo 1 is 0", {48213}, 0},
        {"remainder of each size, not of the sum", {48213, 102400, 7790}, 3},
        {"the same size twice counts twice", {7, 7}, 2},
        {"4 GB minus one", {0xFFFFFFFFu, 0xFFFFFFFFu}, 2},
        // 70000 remainders of 69999 overflow 32 bits: 4899930000 - 2^32.
        {"wraps", std::vector<std::uint32_t>(70000, 69999), 604962704u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listfile::signature_of(c.sizes), c.signature) << c.what;
    }
}

TEST(ListFormat, WritesTitleSignatureAndEntriesWithCrLf) {
    const std::vector<listfile::Entry> entries = {
        {"harbour.jpg", 48213}, {"pics\\boats.gif", 7790}, {"\\My Documents\\quay.jpg", 102400}};
    EXPECT_EQ(listfile::format_list(std::string("Harbour Walk"), entries),
              ";TITLE=Harbour Walk\r\n"
              ";SIGNATURE=3\r\n"
              "harbour.jpg=48213\r\n"
              "pics\\boats.gif=7790\r\n"
              "\\My Documents\\quay.jpg=102400\r\n");
    EXPECT_EQ(listfile::format_list(std::nullopt, {}), ";SIGNATURE=0\r\n");
}

TEST(ListFormat, SignatureAboveTheSignedRangeIsWrittenAsItsSigned32BitValue) {
    // The loader converts decimal text to a signed 32-bit number; 2499950000 does not fit, but
    // -1795017296 has the same 32 bits.
    const std::vector<listfile::Entry> entries(50000, listfile::Entry{"a.jpg", 49999});
    const std::string text = listfile::format_list(std::nullopt, entries);
    EXPECT_EQ(text.substr(0, text.find("\r\n")), ";SIGNATURE=-1795017296");
}

}  // namespace
