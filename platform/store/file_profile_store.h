// Platform-internal: a settings store kept in a text file that users can find and read.
//
// Reads come from a copy in memory, loaded again whenever the file changed on disk (another
// running copy of the program wrote it), so a read costs one stat. Every write replaces the
// file whole under a lock, as one step: lock "<file>.lock", read the file again, apply the
// change, write "<file>.tmp-<pid>" with the old file's permission bits, flush it to the disk,
// rename it over the file, unlock. Two programs writing the same file therefore never lose
// each other's entries, and a crash in the middle leaves either the old file or the new one;
// the next writer removes the temporary file that a killed one left. The lock file stays
// beside the store file: deleting it would let a writer lock a file that another has just
// replaced. Reads never wait for the lock; a write waits for it about two seconds, then is
// skipped with a message on standard error, so a stuck program cannot hang this one.
//
// The file is edited as a person would: comments, blank lines and untouched entries stay as
// written. While a write batch is open (write_batch.h: while a message is handled) writes wait
// in memory, where reads see them, and reach the disk together, as one durable write.
//
// A damaged or unreadable file never stops the program: what can be read is read, the rest
// reads as missing. Before the next write replaces such a file, it is kept aside as
// "<file>.damaged-<timestamp>", never destroyed, and a line on standard error names both files
// and the first thing that was wrong.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/lock_clock.h"
#include "platform/store/private/posix_file.h"
#include "platform/store/profile_store.h"
#include "platform/store/profile_text.h"

namespace plat::store {

class FileProfileStore final : public ProfileStore {
public:
    // Gives the text that names a damaged file kept aside; the default is the UTC time as
    // "YYYYMMDDTHHMMSSZ".
    using Timestamp = std::function<std::string()>;

    // Takes one line about something the user should know of (a file kept aside), without the
    // program's name; the default writes "<program>: <line>" to standard error.
    using Notice = std::function<void(const std::string&)>;

    explicit FileProfileStore(std::filesystem::path path, Timestamp timestamp = {});
    FileProfileStore(const FileProfileStore&) = delete;
    FileProfileStore& operator=(const FileProfileStore&) = delete;
    // Writes what still waits.
    ~FileProfileStore() override;

    std::optional<std::u16string> read(std::u16string_view section,
                                       std::u16string_view entry) override;
    bool apply(const ProfileChange& change) override;
    ProfileData snapshot() override;

    const std::filesystem::path& path() const { return path_; }
    // Writes what waits in memory now; false when that write failed or was skipped.
    bool flush();
    // How long a write waits for another program's lock before it is skipped.
    void set_lock_patience(std::chrono::milliseconds patience) { lock_patience_ = patience; }
    // What that wait reads the time from and pauses with (the real clock unless replaced).
    void set_lock_clock(LockClock clock) { lock_clock_ = std::move(clock); }
    void set_notice(Notice notice) { notice_ = std::move(notice); }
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
        std::string bytes;  // the file as read
    };

    static Loaded load(const std::filesystem::path& file);
    void refresh();
    const ProfileData& current();
    bool write_now(const std::vector<ProfileChange>& changes);
    bool apply_locked(const std::filesystem::path& target,
                      const std::vector<ProfileChange>& changes);
    bool keep_aside(const std::filesystem::path& target, const std::string& why);
    bool replace(const std::filesystem::path& target, const std::string& text,
                 std::optional<mode_t> mode);

    std::filesystem::path path_;
    Timestamp timestamp_;
    Notice notice_;
    Loaded cache_;
    bool cached_ = false;
    std::optional<std::filesystem::path> kept_aside_;
    std::chrono::milliseconds lock_patience_{2000};
    LockClock lock_clock_ = LockClock::real();
    std::vector<ProfileChange> pending_;  // writes waiting for the end of the batch
    std::optional<ProfileData> view_;     // the cache with pending_ applied
    posix::FileStamp view_stamp_;
    std::size_t view_pending_ = 0;
};

}  // namespace plat::store
