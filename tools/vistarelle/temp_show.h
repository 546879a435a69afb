// The private folder that holds the slide list the launcher writes for pictures without one.
// It lives as long as its owner and is removed with it; a run that starts anew without a window
// is handed the folder and removes it in its turn. A watcher process removes it after an end
// that runs no destructor (a signal, a library's exit).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vistarelle::launcher {

class TempShow {
public:
    // A new folder of this user's alone under the temporary folder ($TMPDIR, else /tmp); nothing,
    // with the reason in `error`, when none can be made.
    static std::optional<TempShow> create(std::string& error);
    // The folder a run handed on (hand_on); nothing when `folder` is no folder this program
    // made for this user.
    static std::optional<TempShow> adopt(const std::filesystem::path& folder);

    TempShow(TempShow&& other) noexcept;
    TempShow& operator=(TempShow&&) = delete;
    TempShow(const TempShow&) = delete;
    TempShow& operator=(const TempShow&) = delete;
    ~TempShow();

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path list() const;

    // Writes the list file whole; the reason when it cannot.
    std::optional<std::string> write_list(const std::string& text) const;

    // The environment entry ("NAME=FOLDER") that hands the folder on to the program started anew
    // in this process's place, which adopts it; this object then no longer removes it.
    std::string hand_on();
    // Removes the folder at once, for an end that runs no destructor.
    void remove_now();

    // The environment variable that hands the folder on.
    static constexpr const char* kHandOnVariable = "VISTARELLE_TEMP_SHOW";

private:
    explicit TempShow(std::filesystem::path folder) : folder_(std::move(folder)) {}
    void remove() const;

    std::filesystem::path folder_;
    bool owned_ = true;
    int watcher_ = -1;  // the pipe that keeps the watcher waiting (see create)
};

}  // namespace vistarelle::launcher
