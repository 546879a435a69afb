/*
 * Keeps sections and entries in vectors, which fix their order, next to maps from each folded name
 * to a vector position, which give case-insensitive lookup. Inserts append at the position just
 * given to the map. Erases shift later positions, so the map is rebuilt. ProfileData hands entry
 * work to the ProfileSection it finds or creates.
 */
#include "platform/store/profile_data.h"

namespace plat::store {

// Only A-Z change, so "Full Screen" becomes "full screen"; letters outside ASCII and surrogate
// halves pass through as they are.
std::u16string fold_name(std::u16string_view name) {
    std::u16string folded(name);
    for (char16_t& c : folded) {
        if (c >= u'A' && c <= u'Z') {
            c = static_cast<char16_t>(c - u'A' + u'a');
        }
    }
    return folded;
}

const std::u16string* ProfileSection::find(std::u16string_view entry) const {
    const auto it = index_.find(fold_name(entry));
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

void ProfileSection::set(std::u16string_view entry, std::u16string_view value) {
    // The position offered is entries_.size(), the slot push_back fills next. A folded name
    // already present keeps its old slot and its first spelling, and only its value is replaced.
    const auto [it, inserted] = index_.try_emplace(fold_name(entry), entries_.size());
    if (inserted) {
        entries_.push_back({std::u16string(entry), std::u16string(value)});
    } else {
        entries_[it->second].value = value;
    }
}

bool ProfileSection::erase(std::u16string_view entry) {
    const auto it = index_.find(fold_name(entry));
    if (it == index_.end()) {
        return false;
    }
    // Erasing moves every later entry down one place, so the positions stored after it are stale
    // until reindex runs.
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    reindex();
    return true;
}

void ProfileSection::reindex() {
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        index_.emplace(fold_name(entries_[i].name), i);
    }
}

const ProfileSection* ProfileData::find_section(std::u16string_view section) const {
    const auto it = index_.find(fold_name(section));
    return it == index_.end() ? nullptr : &sections_[it->second];
}

const std::u16string* ProfileData::find(std::u16string_view section,
                                        std::u16string_view entry) const {
    const ProfileSection* found = find_section(section);
    return found == nullptr ? nullptr : found->find(entry);
}

ProfileSection& ProfileData::section(std::u16string_view section) {
    const auto [it, inserted] = index_.try_emplace(fold_name(section), sections_.size());
    if (inserted) {
        sections_.emplace_back(section);
    }
    // The returned reference points into sections_ and becomes invalid when a later call adds a
    // section and the vector grows.
    return sections_[it->second];
}

void ProfileData::set(std::u16string_view section_name, std::u16string_view entry,
                      std::u16string_view value) {
    section(section_name).set(entry, value);
}

bool ProfileData::erase(std::u16string_view section, std::u16string_view entry) {
    const auto it = index_.find(fold_name(section));
    return it != index_.end() && sections_[it->second].erase(entry);
}

bool ProfileData::erase_section(std::u16string_view section) {
    const auto it = index_.find(fold_name(section));
    if (it == index_.end()) {
        return false;
    }
    sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // This is the same rebuild as ProfileSection::reindex, needed because positions past the
    // erased section have shifted.
    index_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        index_.emplace(fold_name(sections_[i].name()), i);
    }
    return true;
}

}  // namespace plat::store
