// The framework's command target: an object with a message map that commands and update-UI
// requests can be routed to. Windows, the application object and documents derive from it.
#pragma once

#include "platform/framework/message_map.h"
#include "platform/framework/runtime_class.h"

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }

    static const plat::framework::MessageMap& GetThisMessageMap();
    virtual const plat::framework::MessageMap* GetMessageMap() const {
        return &GetThisMessageMap();
    }

    // Looks the command up in this object's message map chain. nCode is CN_COMMAND (or a
    // control notification code) for a command, CN_UPDATE_COMMAND_UI with pExtra the CCmdUI for
    // an update-UI request. With pHandlerInfo given the handler is only found, not called.
    // TRUE when a handler was found (and, for update-UI, did not ask to continue routing).
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    // The application's busy indicator around a long operation.
    void BeginWaitCursor();
    void EndWaitCursor();
};
