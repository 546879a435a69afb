/*
 * Keeps one process-wide choice of store and turns it into a ProfileStore on request. The use_
 * functions replace the choice and bump a generation counter, so holders can compare counters and
 * reopen. open_profile reads the current choice each time it is called. For the default choice it
 * finds the configuration folder from the environment or the user database, then builds a path
 * from the registry key and the profile name.
 */
#include "platform/store/profile_location.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include "platform/store/file_profile_store.h"
#include "platform/store/memory_profile_store.h"
#include "platform/store/private/utf8.h"

namespace plat::store {
namespace {

struct DefaultChoice {};
struct FileChoice {
    std::filesystem::path file;
};
struct MemoryChoice {
    std::shared_ptr<MemoryProfileStore> store;
};
using Choice = std::variant<DefaultChoice, FileChoice, MemoryChoice>;

struct ChoiceState {
    Choice choice;
    std::uint64_t generation = 0;
};

// This function-local static is created on first use and shared by every function here.
ChoiceState& state() {
    static ChoiceState current;
    return current;
}

void choose(Choice choice) {
    state().choice = std::move(choice);
    ++state().generation;
}

std::string file_name_part(std::u16string_view part) {
    std::string name = utf8::encode_lossy(part);
    for (char& c : name) {
        // The cast matters where char is signed: UTF-8 bytes of 0x80 and up would otherwise
        // compare below 0x20 and be replaced.
        if (c == '/' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F) {
            c = '_';
        }
    }
    return name;
}

bool usable_part(const std::string& part) {
    return !part.empty() && part != "." && part != "..";
}

}  // namespace

std::optional<std::filesystem::path> config_folder(const EnvironmentLookup& environment) {
    // A relative value such as "config" is passed over, and so is an empty one, since both fail
    // the leading slash test.
    if (const char* xdg = environment("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg);
    }
    if (const char* home = environment("HOME"); home != nullptr && home[0] == '/') {
        return std::filesystem::path(home) / ".config";
    }
    // The reentrant lookup: the store may be opened while the program's other threads run.
    passwd entry{};
    passwd* user = nullptr;
    // When 16 KiB is too small for the record, getpwuid_r returns an error and the function falls
    // through to nothing.
    std::vector<char> buffer(16 * 1024);
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &user) == 0 &&
        user != nullptr && user->pw_dir != nullptr && user->pw_dir[0] == '/') {
        return std::filesystem::path(user->pw_dir) / ".config";
    }
    return std::nullopt;
}

std::filesystem::path profile_file_path(const std::filesystem::path& config,
                                        std::u16string_view registry_key,
                                        std::u16string_view profile_name) {
    std::string name = file_name_part(profile_name);
    if (!usable_part(name)) {
        name = "profile";
    }
    std::filesystem::path file = config;
    bool any_key_part = false;
    // Splits the key at each backslash, so "Maker\Suite" with name "App" gives
    // <config>/Maker/Suite/App.conf. An empty key yields one empty, unusable part, so the name
    // also serves as the folder: <config>/App/App.conf.
    while (true) {
        const std::size_t split = registry_key.find(u'\\');
        const std::string part = file_name_part(registry_key.substr(0, split));
        if (usable_part(part)) {
            file /= part;
            any_key_part = true;
        }
        if (split == std::u16string_view::npos) {
            break;
        }
        registry_key.remove_prefix(split + 1);
    }
    if (!any_key_part) {
        file /= name;
    }
    return file / (name + ".conf");
}

void use_profile_file(const std::filesystem::path& file) {
    choose(FileChoice{file});
}

void use_memory_profile() {
    // Each call makes a fresh, empty store; open_profile then hands this same instance to every
    // caller until the next choice.
    choose(MemoryChoice{std::make_shared<MemoryProfileStore>()});
}

void use_default_profile() {
    choose(DefaultChoice{});
}

std::uint64_t profile_choice_generation() {
    return state().generation;
}

std::shared_ptr<ProfileStore> open_profile(std::u16string_view registry_key,
                                           std::u16string_view profile_name) {
    const Choice& choice = state().choice;
    if (const auto* memory = std::get_if<MemoryChoice>(&choice)) {
        return memory->store;
    }
    if (const auto* file = std::get_if<FileChoice>(&choice)) {
        // Unlike the memory choice, each open gets its own store object on the chosen file.
        return std::make_shared<FileProfileStore>(file->file);
    }
    const auto config = config_folder([](const char* name) { return std::getenv(name); });
    if (!config) {
        return std::make_shared<MemoryProfileStore>();
    }
    return std::make_shared<FileProfileStore>(
        profile_file_path(*config, registry_key, profile_name));
}

}  // namespace plat::store
