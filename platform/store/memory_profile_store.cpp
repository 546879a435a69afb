/*
 * Keeps the settings only in data_: a read looks the entry up there, and each change is applied in
 * place, so apply always reports success.
 */
#include "platform/store/memory_profile_store.h"

namespace plat::store {

std::optional<std::u16string> MemoryProfileStore::read(std::u16string_view section,
                                                       std::u16string_view entry) {
    const std::u16string* value = data_.find(section, entry);
    return value == nullptr ? std::nullopt : std::optional<std::u16string>(*value);
}

bool MemoryProfileStore::apply(const ProfileChange& change) {
    change.apply_to(data_);
    return true;
}

}  // namespace plat::store
