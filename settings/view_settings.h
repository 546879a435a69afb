// The five stored viewing settings, read and written together, and the stored show title.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

struct ViewSettings {
    INT bFullScreen = 0;   // nonzero: full screen
    INT bAutoLoop = 0;     // nonzero: the slide show steps by itself while in full screen
    INT nInterval = 0;     // slide-show period in milliseconds
    INT nDisplayMode = 0;  // 1: fit to screen
    INT nPlayMode = 0;     // 0: forward, 1: backward, anything else: neither
    bool operator==(const ViewSettings&) const = default;
};

// The shortest and longest slide-show periods; a stored interval outside them is brought
// inside on reading.
inline constexpr INT VIEW_INTERVAL_MIN = 2000;
inline constexpr INT VIEW_INTERVAL_MAX = 8000;

// Reads "Full Screen", "Auto Loop", "Interval", "Display Mode" and "Play Mode", in this order,
// with the defaults 1, 1, 2000, 1 and 0. The interval is clamped into 2000..8000 in the value
// returned only: nothing is written back.
ViewSettings ReadViewSettings();

// Writes the five settings in the order they are read.
void WriteViewSettings(const ViewSettings& settings);

// The show's title as stored, "Vistarelle" when none is; and the store's write of a title.
CString ReadStoredTitle();
void WriteStoredTitle(LPCTSTR lpszTitle);
