// Message maps: a typed table per class that binds window messages, commands and update-UI
// requests to member functions. A class's table chains to its base class's table, and lookups
// walk the chain from the most derived class. The entries are made by the factory functions of
// message_handlers.h, which unpack the message parameters into the arguments each kind of
// handler takes, so a handler of the wrong signature fails to compile.
//
//     const MessageMap& CChildView::GetThisMessageMap() {
//         static const MessageMap map{&CScrollView::GetThisMessageMap(), {
//             on_size(&CChildView::OnSize),
//             on_command(ID_NEXT, &CChildView::OnNext),
//             on_update_command_ui(ID_FULL_SCREEN, &CChildView::OnUpdateFullScreen),
//         }};
//         return map;
//     }
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/base/wintypes.h"

class CCmdTarget;

namespace plat::framework {

enum class EntryKind {
    window_message,  // a window message other than WM_COMMAND and WM_NOTIFY
    command,         // WM_COMMAND with a notification code: menus, accelerators, buttons
    update_ui,       // the update-UI request of a command
    notify,          // WM_NOTIFY with a notification code
};

// Everything a handler may need; each kind of entry reads its own part.
struct HandlerCall {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT id = 0;            // commands, update-UI and notifications: the command or control id
    void* extra = nullptr;  // update-UI: the CCmdUI; notifications: the NotifyCall
};

using Invoker = std::function<LRESULT(CCmdTarget& target, const HandlerCall& call)>;

struct MessageMapEntry {
    EntryKind kind;
    UINT message;   // window messages: the message; commands: WM_COMMAND; notify: WM_NOTIFY
    UINT code;      // commands and notifications: the notification code; otherwise 0
    UINT first_id;  // commands, update-UI, notifications: the id range
    UINT last_id;
    Invoker invoke;

    bool handles_id(UINT id) const { return id >= first_id && id <= last_id; }
};

class MessageMap {
public:
    MessageMap(const MessageMap* base, std::initializer_list<MessageMapEntry> entries)
        : base_(base), entries_(entries) {}

    const MessageMap* base() const { return base_; }
    std::span<const MessageMapEntry> entries() const { return entries_; }

    // The entry of this table alone (not its bases) for a window message, or null.
    const MessageMapEntry* find_message(UINT message) const;
    // The entry of this table alone for a command of the given kind, id and code, or null.
    const MessageMapEntry* find_command(EntryKind kind, UINT id, UINT code) const;

private:
    const MessageMap* base_;
    std::vector<MessageMapEntry> entries_;
};

}  // namespace plat::framework

// Set by a command lookup that only asks whether a handler exists (CCmdTarget::OnCmdMsg).
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
    const plat::framework::MessageMapEntry* pEntry;
};

// OnCmdMsg codes: a command, and the update-UI request of a command. Control notifications
// pass their own code; WM_NOTIFY notifications pass MAKELONG(code, WM_NOTIFY).
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;
