// Platform-internal: a settings store held in memory only (tests, tools, and the simulator's
// default, which must leave the user's stored settings alone).
#pragma once

#include <utility>

#include "platform/store/profile_store.h"

namespace plat::store {

class MemoryProfileStore final : public ProfileStore {
public:
    MemoryProfileStore() = default;
    explicit MemoryProfileStore(ProfileData initial) : data_(std::move(initial)) {}

    std::optional<std::u16string> read(std::u16string_view section,
                                       std::u16string_view entry) override;
    bool apply(const ProfileChange& change) override;
    ProfileData snapshot() override { return data_; }

private:
    ProfileData data_;
};

}  // namespace plat::store
