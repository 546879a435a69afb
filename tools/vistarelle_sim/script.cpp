/*
 * Turns script text into a list of ScriptStep values. ParseScript reads one line at a time, splits
 * it on whitespace, skips blank lines and lines whose first word starts with '#', lowercases the
 * step name and hands the words to ParseStep. ParseStep picks the step kind and checks the
 * argument count, using ParseNumber for whole numbers, ParseCommand for command ids and
 * ParseKeyName for keys. Parsing stops at the first bad line and records its number and message in
 * the script's error.
 */
#include "tools/vistarelle_sim/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <sstream>
#include <string_view>

#include "platform/base/standard_ids.h"
#include "platform/window/messages.h"
#include "res/resource.h"

namespace vistarelle::sim {
namespace {

// The commands a script may name instead of giving their number, under the names the
// program's resources give them.
struct NamedCommand {
    // The identifier spelled exactly as in the source, produced by stringizing in the macro below,
    // so a script must write it in upper case.
    std::string_view name;
    UINT id;
};
// clang-format off
#define VISTARELLE_SIM_COMMAND(name) NamedCommand{#name, name}
// clang-format on
constexpr NamedCommand kNamedCommands[] = {
    VISTARELLE_SIM_COMMAND(ID_ZOOM_IN),       VISTARELLE_SIM_COMMAND(ID_ZOOM_OUT),
    VISTARELLE_SIM_COMMAND(ID_ORIGINAL_SIZE), VISTARELLE_SIM_COMMAND(ID_FULL_SCREEN),
    VISTARELLE_SIM_COMMAND(ID_SETTINGS),      VISTARELLE_SIM_COMMAND(ID_NEXT),
    VISTARELLE_SIM_COMMAND(ID_PREV),          VISTARELLE_SIM_COMMAND(ID_AUTO_LOOP),
    VISTARELLE_SIM_COMMAND(IDM_TOOLS_MENU),   VISTARELLE_SIM_COMMAND(IDM_CONTEXT_MENU),
    VISTARELLE_SIM_COMMAND(ID_APP_ABOUT),     VISTARELLE_SIM_COMMAND(ID_APP_EXIT),
};
#undef VISTARELLE_SIM_COMMAND

std::string Lower(std::string text) {
    // Each byte goes through unsigned char first, because std::tolower accepts only values
    // representable as unsigned char, or EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Succeeds only when from_chars reads the whole text without error. "250ms" stops at 'm' and
// fails. So do empty text, leading spaces, a '+' sign and out-of-range values.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

// A command as a script writes it: a number from 0 to 65535 or one of the names above.
bool ParseCommand(const std::string& text, UINT& id) {
    // Names are matched before numbers and are case-sensitive, since only the step name is
    // lowercased.
    for (const NamedCommand& command : kNamedCommands) {
        if (command.name == text) {
            id = command.id;
            return true;
        }
    }
    // A UINT parse accepts values above 16 bits, so "70000" parses here but is refused.
    return ParseNumber(text, id) && id <= 0xFFFF;
}

// Requires at least one word, which ParseScript guarantees. Returns the problem as text, or
// nullopt when the step is complete. The point lambda holds the shared check for the four pointer
// steps.
std::optional<std::string> ParseStep(const std::vector<std::string>& words, ScriptStep& step) {
    const std::string& name = words[0];
    const std::size_t args = words.size() - 1;
    auto point = [&](StepKind kind) -> std::optional<std::string> {
        step.kind = kind;
        // x and y are int, so negative coordinates are accepted.
        if (args != 2 || !ParseNumber(words[1], step.x) || !ParseNumber(words[2], step.y)) {
            return name + " takes two whole numbers, X and Y";
        }
        return std::nullopt;
    };
    if (name == "wait") {
        step.kind = StepKind::wait;
        // ms is signed, so "-5" parses and needs this explicit refusal. The same holds for idle
        // below.
        if (args != 1 || !ParseNumber(words[1], step.ms) || step.ms < 0) {
            return std::string("wait takes a number of milliseconds");
        }
        return std::nullopt;
    }
    if (name == "idle") {
        step.kind = StepKind::idle;
        if (args != 1 || !ParseNumber(words[1], step.ms) || step.ms < 0) {
            return std::string("idle takes a number of milliseconds");
        }
        return std::nullopt;
    }
    if (name == "settle") {
        step.kind = StepKind::settle;
        if (args != 0) {
            return std::string("settle takes nothing");
        }
        return std::nullopt;
    }
    if (name == "down") {
        return point(StepKind::down);
    }
    if (name == "move") {
        return point(StepKind::move);
    }
    if (name == "up") {
        return point(StepKind::up);
    }
    if (name == "tap") {
        return point(StepKind::tap);
    }
    if (name == "key") {
        step.kind = StepKind::key;
        if (args != 1 || !ParseKeyName(words[1], step.virtual_key, step.modifiers)) {
            // The args check keeps the message from reading a word that is not there.
            return "unknown key '" + (args >= 1 ? words[1] : std::string()) + "'";
        }
        return std::nullopt;
    }
    if (name == "command") {
        step.kind = StepKind::command;
        if (args != 1 || !ParseCommand(words[1], step.command)) {
            return std::string("command takes a command identifier (0 to 65535) or its name");
        }
        return std::nullopt;
    }
    if (name == "shot") {
        step.kind = StepKind::shot;
        if (args != 1) {
            return std::string("shot takes one file name");
        }
        // The path keeps its case and is not checked here.
        step.path = words[1];
        return std::nullopt;
    }
    if (name == "dump") {
        step.kind = StepKind::dump;
        if (args != 0) {
            return std::string("dump takes nothing");
        }
        return std::nullopt;
    }
    return "unknown step '" + name + "'";
}

}  // namespace

// The whole text is lowercased first, so "Ctrl+Q" and "ctrl+q" give the same key.
bool ParseKeyName(const std::string& text, UINT& virtual_key, plat::window::Modifiers& modifiers) {
    using plat::window::Modifiers;
    std::string rest = Lower(text);
    modifiers = Modifiers::none;
    for (;;) {
        const std::size_t plus = rest.find('+');
        // A '+' in last place ends the prefix loop, so it stays part of the key name. For
        // "ctrl++", the prefix "ctrl" is taken and "+" is left, which names no key.
        if (plus == std::string::npos || plus + 1 == rest.size()) {
            break;
        }
        const std::string prefix = rest.substr(0, plus);
        if (prefix == "ctrl" || prefix == "control") {
            modifiers = modifiers | Modifiers::control;
        } else if (prefix == "shift") {
            modifiers = modifiers | Modifiers::shift;
        } else if (prefix == "alt") {
            modifiers = modifiers | Modifiers::alt;
        } else {
            // Any other prefix, such as "win", rejects the whole name.
            return false;
        }
        // Repeating a modifier, as in "shift+shift+a", only sets the same bit again.
        rest = rest.substr(plus + 1);
    }
    static const struct {
        const char* name;
        UINT key;
    } kNamed[] = {{"left", VK_LEFT},     {"right", VK_RIGHT},   {"up", VK_UP},
                  {"down", VK_DOWN},     {"return", VK_RETURN}, {"enter", VK_RETURN},
                  {"escape", VK_ESCAPE}, {"tab", VK_TAB},       {"space", VK_SPACE}};
    for (const auto& named : kNamed) {
        if (rest == named.name) {
            virtual_key = named.key;
            return true;
        }
    }
    // Letters and digits use their upper-case character code as the virtual key, so "q" gives 'Q'.
    if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
        virtual_key = static_cast<UINT>(std::toupper(static_cast<unsigned char>(rest[0])));
        return true;
    }
    return false;
}

Script ParseScript(std::istream& in) {
    Script script;
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
        ++line;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        std::istringstream words_in(text);
        std::vector<std::string> words;
        for (std::string word; words_in >> word;) {
            words.push_back(word);
        }
        // A '#' counts only at the start of the first word. "wait 10 # note" therefore has three
        // arguments and fails.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        // Only the step name is lowercased. Arguments keep their case for command names and file
        // paths.
        words[0] = Lower(words[0]);
        ScriptStep step;
        step.line = line;
        // Rebuilds the step with single spaces, as timings and errors show it.
        for (const std::string& word : words) {
            step.text += (step.text.empty() ? "" : " ") + word;
        }
        // Steps parsed before the bad line stay in script.steps next to the error.
        if (auto problem = ParseStep(words, step)) {
            script.error = ScriptError{line, *problem};
            return script;
        }
        script.steps.push_back(std::move(step));
    }
    return script;
}

}  // namespace vistarelle::sim
