/*
 * Keeps the viewing settings and the show title in the application's profile, under a section
 * whose name and entry names are string resources. Each read or write fetches the application
 * object, loads the section and entry names, then calls the profile's integer or string call. With
 * no application object, reads give their defaults and writes do nothing. Only the interval is
 * brought into range, and only on reading.
 */
#include "settings/view_settings.h"

#include "platform/base/resources.h"
#include "platform/framework/winapp.h"
#include "res/resource.h"

namespace {

// The names of the section and its entries are string resources, loaded at each use.
constexpr int kNameBufferLength = 255;

// LoadString cuts a longer name to 254 characters plus the terminating zero.
CString LoadName(UINT nID) {
    TCHAR szName[kNameBufferLength];
    LoadString(AfxGetResourceHandle(), nID, szName, kNameBufferLength);
    return CString(szName);
}

// Every call reloads both names, so five settings cost ten string loads.
INT ReadSetting(UINT nEntryID, INT nDefault) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        return nDefault;
    }
    const CString strSection = LoadName(IDS_SETTINGS_SECTION);
    const CString strEntry = LoadName(nEntryID);
    return static_cast<INT>(pApp->GetProfileInt(strSection, strEntry, nDefault));
}

void WriteSetting(UINT nEntryID, INT nValue) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        return;
    }
    const CString strSection = LoadName(IDS_SETTINGS_SECTION);
    const CString strEntry = LoadName(nEntryID);
    pApp->WriteProfileInt(strSection, strEntry, nValue);
}

}  // namespace

ViewSettings ReadViewSettings() {
    ViewSettings settings;
    settings.bFullScreen = ReadSetting(IDS_FULL_SCREEN, 1);
    settings.bAutoLoop = ReadSetting(IDS_AUTO_LOOP, 1);
    settings.nInterval = ReadSetting(IDS_INTERVAL, VIEW_INTERVAL_MIN);
    // Both tests on the signed value, the upper one first: 0xFFFFFFFF is -1 and becomes 2000.
    if (settings.nInterval > VIEW_INTERVAL_MAX) {
        settings.nInterval = VIEW_INTERVAL_MAX;
    }
    if (settings.nInterval < VIEW_INTERVAL_MIN) {
        settings.nInterval = VIEW_INTERVAL_MIN;
    }
    // Display and play mode pass through unchecked: a stored play mode of 5 selects neither radio
    // button.
    settings.nDisplayMode = ReadSetting(IDS_DISPLAY_MODE, 1);
    settings.nPlayMode = ReadSetting(IDS_PLAY_MODE, 0);
    return settings;
}

void WriteViewSettings(const ViewSettings& settings) {
    WriteSetting(IDS_FULL_SCREEN, settings.bFullScreen);
    WriteSetting(IDS_AUTO_LOOP, settings.bAutoLoop);
    WriteSetting(IDS_INTERVAL, settings.nInterval);
    WriteSetting(IDS_DISPLAY_MODE, settings.nDisplayMode);
    WriteSetting(IDS_PLAY_MODE, settings.nPlayMode);
}

// The string read is used here, not the integer one; "Vistarelle" is the fallback both with no
// application object and with no stored entry.
CString ReadStoredTitle() {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        return CString(u"Vistarelle");
    }
    const CString strSection = LoadName(IDS_SETTINGS_SECTION);
    const CString strEntry = LoadName(IDS_TITLE);
    return pApp->GetProfileString(strSection, strEntry, u"Vistarelle");
}

void WriteStoredTitle(LPCTSTR lpszTitle) {
    CWinApp* pApp = AfxGetApp();
    if (pApp == nullptr) {
        return;
    }
    const CString strSection = LoadName(IDS_SETTINGS_SECTION);
    const CString strEntry = LoadName(IDS_TITLE);
    pApp->WriteProfileString(strSection, strEntry, lpszTitle);
}
