// Feeds arbitrary bytes to the store file parser. Whatever it reads must write back as a file
// that reads again exactly, without damage, and writes back to the same bytes; edited in place
// with one more entry, the file must read back as that data, without damage.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/store/profile_text.h"
#include "platform/store/profile_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plat::store;
    const ParseResult first =
        parse_profile(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const ProfileSection& section : first.data.sections()) {
        for (const ProfileEntry& entry : section.entries()) {
            (void)parse_profile_int(entry.value);
        }
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ProfileData edited = first.data;
    edited.set(u"Fuzz Section", u"Fuzz Entry", u" value ");
    const ParseResult rewritten = parse_profile(rewrite_profile(bytes, edited));
    if (rewritten.damaged() || !(rewritten.data == edited)) {
        std::abort();
    }
    const std::string written = serialize_profile(first.data);
    const ParseResult second = parse_profile(written);
    if (second.damaged() || !(second.data == first.data) ||
        serialize_profile(second.data) != written) {
        std::abort();
    }
    return 0;
}
