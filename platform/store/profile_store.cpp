/*
 * Builds ProfileChange values and applies them to ProfileData. It also layers integer reading and
 * writing on the text read and write of a ProfileStore.
 */
#include "platform/store/profile_store.h"

#include "platform/store/profile_value.h"

namespace plat::store {

ProfileChange ProfileChange::set(std::u16string_view section, std::u16string_view entry,
                                 std::u16string_view value) {
    return {std::u16string(section), std::u16string(entry), std::u16string(value)};
}

ProfileChange ProfileChange::erase_entry(std::u16string_view section, std::u16string_view entry) {
    return {std::u16string(section), std::u16string(entry), std::nullopt};
}

ProfileChange ProfileChange::erase_section(std::u16string_view section) {
    return {std::u16string(section), std::nullopt, std::nullopt};
}

// The fields are checked in this order, so a change with no entry erases the section whatever its
// value holds, and one with an entry but no value erases that entry.
void ProfileChange::apply_to(ProfileData& data) const {
    if (!entry) {
        data.erase_section(section);
    } else if (!value) {
        data.erase(section, *entry);
    } else {
        data.set(section, *entry, *value);
    }
}

std::optional<std::int32_t> ProfileStore::read_int(std::u16string_view section,
                                                   std::u16string_view entry) {
    const auto text = read(section, entry);
    return text ? parse_profile_int(*text) : std::nullopt;
}

bool ProfileStore::write_int(std::u16string_view section, std::u16string_view entry,
                             std::int32_t value) {
    // Goes through write, and so through the store's own apply, with the text format_profile_int
    // gives.
    return write(section, entry, format_profile_int(value));
}

}  // namespace plat::store
