// Platform-internal: where the application's settings store lives, and which store the
// application object's profile functions use.
//
// By default the store is a file under the user's configuration folder ($XDG_CONFIG_HOME, or
// ~/.config when that is unset or not an absolute path), named from the registry key and the
// profile name: "<config>/<key>/<name>.conf" ("Tolvane/Vistarelle.conf"); a key with
// backslashes ("Maker\Suite") makes nested folders. Before a registry key is set the file is
// "<config>/<name>/<name>.conf". Tools, tests and the simulator may choose a given file or a
// store in memory instead.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/store/profile_store.h"

namespace plat::store {

// Looks up an environment variable; nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The user's configuration folder; nothing when neither the environment nor the user database
// names a home.
std::optional<std::filesystem::path> config_folder(const EnvironmentLookup& environment);

// The store file for a registry key (empty for none) and a profile name, below `config`.
// Characters that cannot stand in a file name ("/", control characters) become "_", and
// empty, "." and ".." parts are left out.
std::filesystem::path profile_file_path(const std::filesystem::path& config,
                                        std::u16string_view registry_key,
                                        std::u16string_view profile_name);

// The choice of store for the whole process. Each call makes a new choice; a memory store
// starts empty.
void use_profile_file(const std::filesystem::path& file);
void use_memory_profile();
void use_default_profile();

// Changes with every choice, so a holder of a store knows to open it again.
std::uint64_t profile_choice_generation();

// The store the current choice gives for a key and a profile name. With the default choice
// and no configuration folder to be found, a store in memory.
std::shared_ptr<ProfileStore> open_profile(std::u16string_view registry_key,
                                           std::u16string_view profile_name);

}  // namespace plat::store
