// The simulator's script language: every step form, the key names, and the lines refused.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/window/messages.h"
#include "res/resource.h"
#include "tools/vistarelle_sim/script.h"

namespace e2e {
namespace {

using plat::window::Modifiers;
using vistarelle::sim::ParseKeyName;
using vistarelle::sim::ParseScript;
using vistarelle::sim::StepKind;

// Fourteen input lines give twelve steps, because the comment and the blank line are skipped; the
// indexes below count steps, not lines.
TEST(Script, ParsesEveryStepAndSkipsCommentsAndBlankLines) {
    // The CRLF after "down 1 2", the upper-case "DUMP" and the double space in "idle  40" must all
    // be accepted.
    std::istringstream in(
        "# start\n\n  wait 250\ndown 1 2\r\nmove -3 4\nup 5 6\ntap 7 8\nkey ctrl+q\n"
        "command 32774\nshot out/a.png\nDUMP\nidle  40\nsettle\ncommand ID_NEXT\n");
    const auto script = ParseScript(in);
    ASSERT_FALSE(script.error);
    ASSERT_EQ(script.steps.size(), 12u);
    EXPECT_EQ(script.steps[0].kind, StepKind::wait);
    EXPECT_EQ(script.steps[0].ms, 250);
    EXPECT_EQ(script.steps[0].line, 3);
    EXPECT_EQ(script.steps[2].kind, StepKind::move);
    EXPECT_EQ(script.steps[2].x, -3);
    // A letter key maps to its upper-case character code, and "ctrl+" sets the control modifier.
    EXPECT_EQ(script.steps[5].virtual_key, static_cast<UINT>('Q'));
    EXPECT_EQ(script.steps[5].modifiers, Modifiers::control);
    EXPECT_EQ(script.steps[6].command, 32774u);
    EXPECT_EQ(script.steps[7].path, "out/a.png");
    EXPECT_EQ(script.steps[8].kind, StepKind::dump);
    EXPECT_EQ(script.steps[9].kind, StepKind::idle);
    EXPECT_EQ(script.steps[9].ms, 40);
    EXPECT_EQ(script.steps[10].kind, StepKind::settle);
    EXPECT_EQ(script.steps[11].command, ID_NEXT);  // by its name in the resources
    // The step as timings name it: words joined by one space, the step's name in lower case.
    EXPECT_EQ(script.steps[0].text, "wait 250");
    EXPECT_EQ(script.steps[8].text, "dump");
    EXPECT_EQ(script.steps[9].text, "idle 40");
}

TEST(Script, RefusesTheFirstBadLineWithItsNumber) {
    const struct {
        const char* text;
        int line;
    } cases[] = {
        {"dump\nfly 1 2\n", 2},   {"wait\n", 1},        {"wait -5\n", 1},
        {"tap 1\n", 1},           {"tap 1 2 3\n", 1},   {"key f13\n", 1},
        {"command 70000\n", 1},   {"shot\n", 1},        {"command ID_NOWHERE\n", 1},
        {"command id_next\n", 1}, {"dump now\n", 1},    {"\n# x\nmove a b\n", 3},
        {"key ctrl+\n", 1},       {"key hyper+a\n", 1}, {"idle\n", 1},
        {"idle -1\n", 1},         {"idle 5 5\n", 1},    {"settle 5\n", 1},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        const auto script = ParseScript(in);
        // ASSERT stops the test at the first case that parses, since reading error->line would
        // then be invalid.
        ASSERT_TRUE(script.error) << c.text;
        EXPECT_EQ(script.error->line, c.line) << c.text;
    }
}

// Key names ignore case ("RIGHT"), modifiers join with '+' in any number, and digits and letters
// map to their character codes.
TEST(Script, KeyNames) {
    const struct {
        const char* name;
        UINT key;
        Modifiers modifiers;
    } cases[] = {
        {"left", VK_LEFT, Modifiers::none},
        {"RIGHT", VK_RIGHT, Modifiers::none},
        {"return", VK_RETURN, Modifiers::none},
        {"escape", VK_ESCAPE, Modifiers::none},
        {"tab", VK_TAB, Modifiers::none},
        {"space", VK_SPACE, Modifiers::none},
        {"a", 'A', Modifiers::none},
        {"7", '7', Modifiers::none},
        {"shift+tab", VK_TAB, Modifiers::shift},
        {"ctrl+shift+x", 'X', Modifiers::control | Modifiers::shift},
    };
    for (const auto& c : cases) {
        UINT key = 0;
        Modifiers modifiers = Modifiers::none;
        ASSERT_TRUE(ParseKeyName(c.name, key, modifiers)) << c.name;
        EXPECT_EQ(key, c.key) << c.name;
        EXPECT_EQ(modifiers, c.modifiers) << c.name;
    }
}

}  // namespace
}  // namespace e2e
