// The string table. It registers itself into the platform's resource registry when the program
// starts; this file is linked as an object so that the registration is never dropped.
#include <string_view>

#include "platform/base/resources.h"
#include "res/resource.h"

namespace {

struct StringEntry {
    UINT id;
    std::u16string_view text;
};

// The framework's standard prompt and indicator strings, by their framework numbers.
constexpr UINT kIdleMessage = 57345;
constexpr UINT kSplitPrompt = 57653;
constexpr UINT kNextPanePrompt = 57680;
constexpr UINT kPreviousPanePrompt = 57681;
constexpr UINT kCapsIndicator = 59137;
constexpr UINT kCloseCommandPrompt = 61190;
constexpr UINT kTaskListPrompt = 61203;

constexpr StringEntry kStrings[] = {
    // The frame's document string: seven fields separated by line feeds.
    {IDR_MAINFRAME, u"Vistarelle\n\nVistarelle\n\n\nVistarelle.Document\nVistarelle Document"},
    {IDS_CONTEXT, u"Context"},
    {IDS_TOOLS, u"Tools"},
    {IDS_REGISTRY_KEY, u"Tolvane"},
    {IDS_SETTINGS_SECTION, u"MirekoSettings"},
    {IDS_AUTO_LOOP, u"Auto Loop"},
    {IDS_DISPLAY_MODE, u"Display Mode"},
    {IDS_PLAY_MODE, u"Play Mode"},
    {IDS_FULL_SCREEN, u"Full Screen"},
    {IDS_INTERVAL, u"Interval"},
    {IDS_TITLE, u"Title"},
    {kIdleMessage, u"Ready"},
    {kSplitPrompt, u"Split the active window into panes\nSplit"},
    {ID_APP_ABOUT, u"Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, u"Quit the application; prompts to save documents\nExit"},
    {kNextPanePrompt, u"Switch to the next window pane\nNext Pane"},
    {kPreviousPanePrompt, u"Switch back to the previous window pane\nPrevious Pane"},
    {kCapsIndicator, u"CAP"},
    {kCloseCommandPrompt, u"Close the active window and prompts to save the documents"},
    {kTaskListPrompt, u"Activate Task List"},
};

const plat::resources::Registration string_table{[] {
    for (const auto& entry : kStrings) {
        plat::resources::add_string(entry.id, entry.text);
    }
}};

}  // namespace
