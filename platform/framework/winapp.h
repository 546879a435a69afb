// The framework's application class: the one application object of the program, its names,
// its profile (the stored settings) and the wait cursor. The message loop, the start-up that
// drives InitInstance and the main window's handling are added beside this part.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "platform/framework/cmdtarget.h"

class CWnd;
struct MSG;

namespace plat::store {
class ProfileStore;
}

class CWinApp : public CCmdTarget {
public:
    // Registers this object as the application object (AfxGetApp). Without a name the
    // application's name is the first field of string resource 128, or else the program's
    // file name without its extension.
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    virtual ~CWinApp();

    virtual BOOL InitInstance();

    // Fills in the names below from the program's file and resources. Start-up calls it before
    // InitInstance; the profile functions call it on first use. Later calls do nothing.
    void InitAppNames();

    // After this the profile lives below the key: a store file named from the key and the
    // application's name. The second form loads the key from a string resource.
    void SetRegistryKey(LPCTSTR lpszRegistryKey);
    void SetRegistryKey(UINT nIDRegistryKey);

    // The stored 32-bit value, or nDefault when the entry is missing or holds no number.
    UINT GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault);
    BOOL WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue);
    // The stored text, or lpszDefault (empty for none) when the entry is missing.
    CString GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault = nullptr);
    // A null value erases the entry; a null entry erases the whole section.
    BOOL WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue);

    // Shows the busy indicator at the first Begin and hides it at the matching End; calls
    // nest. An End without a Begin does nothing.
    void BeginWaitCursor();
    void EndWaitCursor();
    int GetWaitCursorCount() const { return m_nWaitCursorCount; }

    // Puts this object's profile in the given store (tests and tools), whatever the key and
    // the process-wide choice of store say; null returns to them.
    void SetProfileStore(std::shared_ptr<plat::store::ProfileStore> store);
    // The store the profile functions use now.
    plat::store::ProfileStore& GetProfileStore();

    LPCTSTR m_pszAppName = nullptr;
    LPCTSTR m_pszExeName = nullptr;
    LPCTSTR m_pszHelpFilePath = nullptr;
    LPCTSTR m_pszRegistryKey = nullptr;
    LPCTSTR m_pszProfileName = nullptr;
    int m_nCmdShow = 1;  // show normally, until start-up passes the system's request
    CWnd* m_pMainWnd = nullptr;

    // ---- Running (winapp_run.cpp) ----
    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }
    // The message loop: runs until WM_QUIT, then returns ExitInstance's result.
    virtual int Run();
    // Idle-time work between messages; TRUE asks for another call before waiting.
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();
    // Offers a fetched message to the windows from its target up to the main window (the
    // frame translates its accelerators there); TRUE when one of them dealt with it.
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual CWnd* GetMainWnd() { return m_pMainWnd; }
    // The Exit command: closes the main window, which ends the program.
    void OnAppExit();

private:
    std::u16string m_strAppName;
    std::u16string m_strExeName;
    std::u16string m_strHelpFilePath;
    std::u16string m_strRegistryKey;
    bool m_bNamesKnown = false;
    bool m_bHasRegistryKey = false;
    int m_nWaitCursorCount = 0;

    std::shared_ptr<plat::store::ProfileStore> m_pChosenStore;  // set by SetProfileStore
    std::shared_ptr<plat::store::ProfileStore> m_pOpenedStore;  // from key and choice
    std::uint64_t m_nOpenedGeneration = 0;
};

// The application object, or null when there is none.
CWinApp* AfxGetApp();
