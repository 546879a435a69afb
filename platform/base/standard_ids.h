// The framework's standard command identifiers, shared by the framework (which handles them)
// and the application's resources (which place them in menus and accelerators). Defined once
// here so that a file may see both without a second definition.
#pragma once

#include "platform/base/wintypes.h"

inline constexpr UINT ID_APP_ABOUT = 0xE140;  // 57664
inline constexpr UINT ID_APP_EXIT = 0xE141;   // 57665
