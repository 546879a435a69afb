// Platform-internal: a settings store kept in a text file that users can find and read.
//
// Reads come from a copy in memory, loaded again whenever the file changed on disk (another
// running copy of the program wrote it), so a read costs one stat. Every write replaces the
// file whole under a lock, as one step: lock "<file>.lock", read the file again, apply the
// change, write "<file>.tmp-<pid>", flush it to the disk, rename it over the file, unlock.
// Two programs writing the same file therefore never lose each other's entries, and a crash
// in the middle leaves either the old file or the new one. The lock file stays beside the
// store file: deleting it would let a writer lock a file that another has just replaced.
//
// A damaged or unreadable file never stops the program: what can be read is read, the rest
// reads as missing. Before the next write replaces such a file, it is kept aside as
// "<file>.damaged-<timestamp>", never silently destroyed.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/private/posix_file.h"
#include "platform/store/profile_store.h"
#include "platform/store/profile_text.h"

namespace plat::store {

class FileProfileStore final : public ProfileStore {
public:
    // Gives the text that names a damaged file kept aside; the default is the UTC time as
    // "YYYYMMDDTHHMMSSZ".
    using Timestamp = std::function<std::string()>;

    explicit FileProfileStore(std::filesystem::path path, Timestamp timestamp = {});

    std::optional<std::u16string> read(std::u16string_view section,
                                       std::u16string_view entry) override;
    bool apply(const ProfileChange& change) override;
    ProfileData snapshot() override;

    const std::filesystem::path& path() const { return path_; }
    // What is wrong with the file as last read (empty for a sound or missing file).
    const std::vector<Damage>& damage();
    // Where the last damaged or unreadable file was moved, if this store moved one.
    const std::optional<std::filesystem::path>& kept_aside() const { return kept_aside_; }

private:
    enum class LoadStatus { missing, sound, damaged, unreadable, failed };
    struct Loaded {
        LoadStatus status = LoadStatus::missing;
        ProfileData data;
        std::vector<Damage> damage;
        posix::FileStamp stamp;
    };

    static Loaded load(const std::filesystem::path& file);
    void refresh();
    bool apply_locked(const std::filesystem::path& target, const ProfileChange& change);
    bool keep_aside(const std::filesystem::path& target);
    bool replace(const std::filesystem::path& target, const ProfileData& data);

    std::filesystem::path path_;
    Timestamp timestamp_;
    Loaded cache_;
    bool cached_ = false;
    std::optional<std::filesystem::path> kept_aside_;
};

}  // namespace plat::store
