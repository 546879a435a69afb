/*
 * Routes commands, control notifications and update-UI requests through an object's message maps,
 * from its own class's map through each base map, and calls the first matching handler. key_of
 * turns the routing code into the kind and code that entries are matched on. When handler info is
 * given, OnCmdMsg only reports where the handler is and does not call it.
 */
#include "platform/framework/cmdtarget.h"

#include "platform/framework/cmdui.h"
#include "platform/framework/winapp.h"
#include "platform/window/messages.h"

using plat::framework::EntryKind;
using plat::framework::HandlerCall;
using plat::framework::MessageMap;
using plat::framework::MessageMapEntry;

const CRuntimeClass* CCmdTarget::GetThisClass() {
    return plat::framework::runtime_class<CCmdTarget, CObject>("CCmdTarget");
}

const MessageMap& CCmdTarget::GetThisMessageMap() {
    // Its null base ends OnCmdMsg's walk up the map chain.
    static const MessageMap map{nullptr, {}};
    return map;
}

namespace {

struct CommandKey {
    EntryKind kind;
    UINT code;
};

// WM_NOTIFY notifications come as MAKELONG(code, WM_NOTIFY); everything else is a command.
CommandKey key_of(int nCode) {
    if (nCode == CN_UPDATE_COMMAND_UI) {
        return {EntryKind::update_ui, 0};
    }
    const auto bits = static_cast<UINT>(nCode);
    if (HIWORD(bits) == WM_NOTIFY) {
        return {EntryKind::notify, LOWORD(bits)};
    }
    return {EntryKind::command, bits};
}

}  // namespace

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    const CommandKey key = key_of(nCode);
    for (const MessageMap* map = GetMessageMap(); map != nullptr; map = map->base()) {
        const MessageMapEntry* entry = map->find_command(key.kind, nID, key.code);
        if (entry == nullptr) {
            continue;
        }
        if (pHandlerInfo != nullptr) {
            pHandlerInfo->pTarget = this;
            pHandlerInfo->pEntry = entry;
            return TRUE;
        }
        HandlerCall call;
        // Update-UI requests are dispatched as WM_COMMAND too.
        call.message = key.kind == EntryKind::notify ? WM_NOTIFY : WM_COMMAND;
        call.id = nID;
        call.extra = pExtra;
        if (key.kind == EntryKind::update_ui) {
            auto* cmd_ui = static_cast<CCmdUI*>(pExtra);
            cmd_ui->m_bContinueRouting = FALSE;
            entry->invoke(*this, call);
            // The flag is cleared before the handler runs, so a handler that calls ContinueRouting
            // makes this return FALSE and lets the caller try the next target.
            return cmd_ui->m_bContinueRouting ? FALSE : TRUE;
        }
        entry->invoke(*this, call);
        return TRUE;
    }
    return FALSE;
}

void CCmdTarget::BeginWaitCursor() {
    if (CWinApp* app = AfxGetApp()) {
        app->BeginWaitCursor();
    }
}

void CCmdTarget::EndWaitCursor() {
    if (CWinApp* app = AfxGetApp()) {
        app->EndWaitCursor();
    }
}
