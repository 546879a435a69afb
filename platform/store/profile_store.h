// Platform-internal: a settings store of sections of named text entries, behind the
// application object's profile functions.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/profile_data.h"

namespace plat::store {

// One change to a store: set an entry, erase an entry (no value), or erase a whole section
// (no entry).
struct ProfileChange {
    std::u16string section;
    std::optional<std::u16string> entry;
    std::optional<std::u16string> value;

    static ProfileChange set(std::u16string_view section, std::u16string_view entry,
                             std::u16string_view value);
    static ProfileChange erase_entry(std::u16string_view section, std::u16string_view entry);
    static ProfileChange erase_section(std::u16string_view section);

    void apply_to(ProfileData& data) const;
};

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The entry's text, or nothing when it does not exist (or cannot be read).
    virtual std::optional<std::u16string> read(std::u16string_view section,
                                               std::u16string_view entry) = 0;
    // True when the change is stored.
    virtual bool apply(const ProfileChange& change) = 0;
    // Everything the store holds now.
    virtual ProfileData snapshot() = 0;

    bool write(std::u16string_view section, std::u16string_view entry, std::u16string_view value) {
        return apply(ProfileChange::set(section, entry, value));
    }
    // The entry read as a 32-bit value; nothing when it is missing or is not a number.
    std::optional<std::int32_t> read_int(std::u16string_view section, std::u16string_view entry);
    bool write_int(std::u16string_view section, std::u16string_view entry, std::int32_t value);
};

}  // namespace plat::store
