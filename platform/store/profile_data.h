// Platform-internal: the contents of a settings store, sections of named text entries.
//
// Section and entry names match without regard to ASCII letter case ("Full Screen" and
// "full screen" are one entry), as users editing the file by hand expect; the spelling of the
// first write is the one kept. Sections and entries keep the order of their first appearance,
// so a file written from this data reads in a stable order.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat::store {

struct ProfileEntry {
    std::u16string name;
    std::u16string value;
    bool operator==(const ProfileEntry&) const = default;
};

class ProfileSection {
public:
    explicit ProfileSection(std::u16string_view name) : name_(name) {}

    const std::u16string& name() const { return name_; }
    const std::vector<ProfileEntry>& entries() const { return entries_; }
    const std::u16string* find(std::u16string_view entry) const;
    void set(std::u16string_view entry, std::u16string_view value);
    bool erase(std::u16string_view entry);

    bool operator==(const ProfileSection& other) const {
        return name_ == other.name_ && entries_ == other.entries_;
    }

private:
    void reindex();

    std::u16string name_;
    std::vector<ProfileEntry> entries_;
    std::map<std::u16string, std::size_t> index_;  // folded name -> position in entries_
};

class ProfileData {
public:
    const std::vector<ProfileSection>& sections() const { return sections_; }
    const ProfileSection* find_section(std::u16string_view section) const;
    const std::u16string* find(std::u16string_view section, std::u16string_view entry) const;
    // Creates the section when it is missing; an entry set twice keeps its place.
    void set(std::u16string_view section, std::u16string_view entry, std::u16string_view value);
    // Creates an empty section (as a "[name]" line with no entries does).
    ProfileSection& section(std::u16string_view section);
    bool erase(std::u16string_view section, std::u16string_view entry);
    bool erase_section(std::u16string_view section);
    bool empty() const { return sections_.empty(); }

    bool operator==(const ProfileData& other) const { return sections_ == other.sections_; }

private:
    std::vector<ProfileSection> sections_;
    std::map<std::u16string, std::size_t> index_;  // folded name -> position in sections_
};

// The key names are compared by: ASCII letters folded to lower case, everything else as is.
std::u16string fold_name(std::u16string_view name);

}  // namespace plat::store
