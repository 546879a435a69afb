// Runs vistarelle-sim on a generated show and reads back what it printed and traced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A folder of generated pictures and, unless told otherwise, their slide list.
struct PictureFile {
    std::string name;  // the extension chooses the format
    int width_px;
    int height_px;
    // When larger than the picture: zero bytes after its end up to this length, which readers
    // ignore (files of one length with different pictures, for instance).
    std::size_t padded_bytes = 0;
};

class ShowFolder {
public:
    explicit ShowFolder(const std::string& test_name);
    ~ShowFolder();
    ShowFolder(const ShowFolder&) = delete;
    ShowFolder& operator=(const ShowFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes the pictures and a list that verifies (its signature spoilt when asked).
    void Make(const std::vector<PictureFile>& pictures,
              const std::optional<std::string>& title = std::nullopt, bool spoil_signature = false);
    // The settings store file, with the given "name=value" lines under the settings section.
    std::filesystem::path Profile(const std::vector<std::string>& entries);
    std::string ReadProfile() const;

private:
    std::filesystem::path path_;
};

struct SimRun {
    int exit_code = -1;
    std::vector<std::string> dumps;  // one JSON object per `dump`
    std::vector<std::string> trace;  // "<ms> <call> <arguments>"
    std::string errors;
};

// Runs the script and checks that the simulator ended with `expected_exit` (a crash after the
// last step fails the calling test).
SimRun RunSim(const ShowFolder& show, const std::string& script,
              const std::optional<std::filesystem::path>& profile, int expected_exit = 0);

// The raw text of one key's value in a dump line ("[0,26,240,294]", "true", "\"menu\"").
std::string Field(const std::string& json, const std::string& key);
// The trace lines whose call is `call`, without their time.
std::vector<std::string> Calls(const SimRun& run, const std::string& call);

}  // namespace e2e
