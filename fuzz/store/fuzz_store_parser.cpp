// Feeds arbitrary bytes to the store file parser. Whatever it reads must write back as a file
// that reads again exactly, without damage, and writes back to the same bytes.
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
    const std::string written = serialize_profile(first.data);
    const ParseResult second = parse_profile(written);
    if (second.damaged() || !(second.data == first.data) ||
        serialize_profile(second.data) != written) {
        std::abort();
    }
    return 0;
}
