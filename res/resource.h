// Identifiers of the application's resources and commands.
#pragma once

#include "platform/base/standard_ids.h"
#include "platform/base/wintypes.h"

// Main frame: its menu bar, toolbar, accelerators, icon, resource string and menu-bar record.
inline constexpr UINT IDR_MAINFRAME = 128;
// The context menu and its menu-bar record.
inline constexpr UINT IDR_CONTEXT = 130;

inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDD_CONFIG = 131;

// Banner bitmap of the warning screen.
inline constexpr UINT IDB_WARNING = 133;

// Commands of the menu-bar buttons that open the "Tools" and "Context" pop-ups.
inline constexpr UINT IDM_TOOLS_MENU = 106;
inline constexpr UINT IDM_CONTEXT_MENU = 32780;

// Viewer commands.
inline constexpr UINT ID_ZOOM_IN = 32771;
inline constexpr UINT ID_ZOOM_OUT = 32772;
inline constexpr UINT ID_ORIGINAL_SIZE = 32773;
inline constexpr UINT ID_FULL_SCREEN = 32774;
inline constexpr UINT ID_SETTINGS = 32775;
inline constexpr UINT ID_NEXT = 32777;
inline constexpr UINT ID_PREV = 32779;
inline constexpr UINT ID_AUTO_LOOP = 32783;

// The framework's standard commands that the program uses, ID_APP_ABOUT (57664) and
// ID_APP_EXIT (57665), come from platform/base/standard_ids.h.

// Strings: captions of the menu-bar buttons.
inline constexpr UINT IDS_CONTEXT = 32782;
inline constexpr UINT IDS_TOOLS = 32786;
// Strings: where the settings are stored.
inline constexpr UINT IDS_REGISTRY_KEY = 65008;
inline constexpr UINT IDS_SETTINGS_SECTION = 65009;
inline constexpr UINT IDS_AUTO_LOOP = 65010;
inline constexpr UINT IDS_DISPLAY_MODE = 65011;
inline constexpr UINT IDS_PLAY_MODE = 65012;
inline constexpr UINT IDS_FULL_SCREEN = 65013;
inline constexpr UINT IDS_INTERVAL = 65014;
inline constexpr UINT IDS_TITLE = 65015;

// Controls of the Configuration page.
inline constexpr UINT IDC_PAGE_OK = 1000;
inline constexpr UINT IDC_AUTO_LOOP = 1001;
inline constexpr UINT IDC_FORWARD = 1005;
inline constexpr UINT IDC_BACKWARD = 1006;
inline constexpr UINT IDC_INTERVAL_SLIDER = 1007;
inline constexpr UINT IDC_PAGE_CANCEL = 1008;
inline constexpr UINT IDC_FULL_SCREEN = 1009;
inline constexpr UINT IDC_INTERVAL_EDIT = 1010;
inline constexpr UINT IDC_FIT_TO_SCREEN = 1011;
