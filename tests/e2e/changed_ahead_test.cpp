// A picture file rewritten after it was decoded ahead: the slide change shows what the file
// holds now. A program of its own: the program's folder is taken once per process.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/viewer_app.h"
#include "platform/imgdec/decode_ahead.h"
#include "tests/e2e/sim_runner.h"
#include "tools/vistarelle_sim/script.h"
#include "tools/vistarelle_sim/session.h"

namespace e2e {
namespace {

CViewerApp g_app;

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(SlideChange, APictureChangedAfterItWasDecodedAheadShowsItsNewContent) {
    ShowFolder show("changed_ahead");
    // Two pictures padded to one length: either file fits the list's entry.
    constexpr std::size_t kLength = 64 * 1024;
    show.Make({{"a.jpg", 320, 240}, {"b.jpg", 200, 150, kLength}, {"c.jpg", 200, 150, kLength}});
    std::istringstream script_text("settle\nkey right\nshot b.png\nkey right\nshot c.png\n");
    const vistarelle::sim::Script script = vistarelle::sim::ParseScript(script_text);
    ASSERT_FALSE(script.error);
    ASSERT_NE(ReadBytes(show.path() / "b.jpg"), ReadBytes(show.path() / "c.jpg"));

    vistarelle::sim::SessionOptions options;
    options.program_dir = show.path();
    std::ostringstream errors;
    options.errors = &errors;
    std::uint64_t handed_at_change = 0;
    options.before_step = [&](const vistarelle::sim::ScriptStep& step) {
        if (step.line == 2) {  // b.jpg was decoded ahead before the settle step ended
            std::filesystem::copy_file(show.path() / "c.jpg", show.path() / "b.jpg",
                                       std::filesystem::copy_options::overwrite_existing);
            handed_at_change = plat::imgdec::pictures_handed_over();
        }
        if (step.line == 3) {
            handed_at_change = plat::imgdec::pictures_handed_over() - handed_at_change;
        }
    };
    const auto shots = std::filesystem::current_path();
    std::filesystem::current_path(show.path());
    const int status = vistarelle::sim::RunSession(script, options);
    std::filesystem::current_path(shots);
    ASSERT_EQ(status, 0) << errors.str();

    EXPECT_EQ(handed_at_change, 0u);
    // b.jpg now holds c.jpg's picture, and that is what was shown.
    EXPECT_TRUE(ReadBytes(show.path() / "b.png") == ReadBytes(show.path() / "c.png"));
}

}  // namespace
}  // namespace e2e
