/*
 * Builds on-disk shows for the end-to-end tests, runs the simulator binary against them and picks
 * results out of what it printed. ShowFolder owns one temporary folder per test name and process:
 * Make encodes generated pictures and writes the slide list, and Profile writes the settings store
 * whose path RunSim hands on. RunSim writes the script into the same folder, runs the simulator
 * through a shell pipe, and gathers the dump lines from standard output, the trace file and
 * standard error. Field and Calls then search that text directly, with no JSON or trace parser.
 * Make has to run before RunSim, and the destructor removes every file written here.
 */
#include "tests/e2e/sim_runner.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/listfile/list_writer.h"
#include "tools/picture_encoders/picture_encoders.h"
#include "tools/scenegen/scenegen.h"

namespace e2e {
namespace {

// Any extension not listed below, ".jpg" included, gives JPEG; the comparison is case-sensitive,
// so "x.PNG" is also encoded as JPEG.
picture_encoders::Format FormatOf(const std::string& name) {
    const std::string ext = std::filesystem::path(name).extension().string();
    if (ext == ".png") {
        return picture_encoders::Format::png;
    }
    if (ext == ".gif") {
        return picture_encoders::Format::gif;
    }
    if (ext == ".bmp") {
        return picture_encoders::Format::bmp;
    }
    if (ext == ".webp") {
        return picture_encoders::Format::webp;
    }
    return picture_encoders::Format::jpeg;
}

// Empty lines are dropped, so the output's final newline never adds an empty dump or trace entry.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// A file that cannot be opened reads as an empty string, because nothing is inserted into the
// output stream.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

}  // namespace

// The process id in the name keeps parallel test processes apart; the folder is wiped first so
// that leftovers from an earlier run with the same name and id cannot leak into this one.
ShowFolder::ShowFolder(const std::string& test_name)
    : path_(std::filesystem::temp_directory_path() /
            ("vistarelle-e2e-" + test_name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

// The error_code overload keeps the destructor from throwing when the folder is already gone or
// cannot be removed.
ShowFolder::~ShowFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

// Seeds start at 1 on every call, so each picture in a show differs from the others while the same
// list gives the same bytes on every run.
void ShowFolder::Make(const std::vector<PictureFile>& pictures,
                      const std::optional<std::string>& title, bool spoil_signature) {
    std::vector<listfile::Entry> entries;
    std::uint32_t seed = 1;
    for (const PictureFile& picture : pictures) {
        scenegen::SceneParams params;
        params.width_px = picture.width_px;
        params.height_px = picture.height_px;
        params.seed = seed++;
        auto bytes =
            picture_encoders::encode(scenegen::render_scene(params), FormatOf(picture.name));
        // Padding only ever grows a file, and the list records the final size; with the default of
        // zero it never applies.
        if (bytes.size() < picture.padded_bytes) {
            bytes.resize(picture.padded_bytes, 0);
        }
        picture_encoders::write_file(path_ / picture.name, bytes);
        entries.push_back({picture.name, static_cast<std::uint32_t>(bytes.size())});
    }
    std::string list = listfile::format_list(title, entries);
    // Everything from ";SIGNATURE=" up to the next CRLF is replaced, so this relies on format_list
    // writing that key followed by CRLF.
    if (spoil_signature) {
        // A signature that the accepted entries cannot match.
        const std::size_t at = list.find(";SIGNATURE=");
        const std::size_t end = list.find("\r\n", at);
        list.replace(at, end - at, ";SIGNATURE=12345");
    }
    // Binary mode keeps the list's CRLF line ends exactly as format_list produced them.
    std::ofstream(path_ / "Vistarelle.INI", std::ios::binary) << list;
}

// Each call rewrites store.conf from scratch with the entries written verbatim; the returned path
// is what RunSim passes as --profile.
std::filesystem::path ShowFolder::Profile(const std::vector<std::string>& entries) {
    const auto file = path_ / "store.conf";
    std::ofstream out(file);
    out << "[MirekoSettings]\n";
    for (const std::string& entry : entries) {
        out << entry << '\n';
    }
    return file;
}

std::string ShowFolder::ReadProfile() const {
    return ReadAll(path_ / "store.conf");
}

// The script, trace and error files sit in the show folder and are overwritten by each run, so two
// runs on one show keep only the later results.
SimRun RunSim(const ShowFolder& show, const std::string& script,
              const std::optional<std::filesystem::path>& profile, int expected_exit) {
    const auto script_file = show.path() / "script.txt";
    const auto trace_file = show.path() / "trace.txt";
    const auto error_file = show.path() / "errors.txt";
    std::ofstream(script_file) << script;
    std::string command = std::string("'") + VISTARELLE_SIM + "' --program-dir '" +
                          show.path().string() + "' --trace '" + trace_file.string() + "'";
    if (profile) {
        command += " --profile '" + profile->string() + "'";
    }
    command += " '" + script_file.string() + "' 2>'" + error_file.string() + "'";

    SimRun run;
    std::string out;
    // The pipe is drained to its end before pclose, so the simulator cannot block on a full pipe;
    // if popen fails, exit_code stays -1 and the check below reports it.
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        const int status = ::pclose(pipe);
        // A run ended by a signal becomes -1, so a crash never matches a normal exit code.
        run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.dumps = Lines(out);
    run.trace = Lines(ReadAll(trace_file));
    run.errors = ReadAll(error_file);
    // EXPECT rather than ASSERT: the caller still gets the run and can check more of it after a
    // wrong exit code.
    EXPECT_EQ(run.exit_code, expected_exit) << "script:\n" << script << "errors:\n" << run.errors;
    return run;
}

// Scans from just after `"key":` to the first comma or closing brace at bracket depth 0, skipping
// quoted text and its escapes; only square brackets count as depth. For {"a":[1,2],"b":"x,y"}, key
// a gives [1,2] and key b gives "x,y" with its quotes. The first match anywhere in the line wins.
std::string Field(const std::string& json, const std::string& key) {
    // The quotes and colon in the needle keep "scroll" from matching "scroll_size".
    const std::string needle = "\"" + key + "\":";
    const std::size_t at = json.find(needle);
    if (at == std::string::npos) {
        return "<missing>";
    }
    std::size_t end = at + needle.size();
    int depth = 0;
    bool quoted = false;
    for (; end < json.size(); ++end) {
        const char c = json[end];
        if (quoted) {
            if (c == '\\') {
                ++end;
            } else if (c == '"') {
                quoted = false;
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if ((c == ',' || c == '}') && depth == 0) {
            break;
        }
    }
    // The value is returned raw and untrimmed, quotes included, which is why callers compare
    // against "\"menu\"" or "null".
    return json.substr(at + needle.size(), end - at - needle.size());
}

// A trace line is "<ms> <call> <arguments>"; the text after the first space is compared with the
// call plus a space, so "BitBlt" does not match "StretchBlt" or any longer name.
std::vector<std::string> Calls(const SimRun& run, const std::string& call) {
    std::vector<std::string> found;
    for (const std::string& line : run.trace) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos &&
            line.compare(space + 1, call.size() + 1, call + " ") == 0) {
            // The offset skips the space before the call, the call itself and the space after it,
            // leaving only the arguments.
            found.push_back(line.substr(space + 2 + call.size()));
        }
    }
    return found;
}

}  // namespace e2e
