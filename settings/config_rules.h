// The Configuration page's decisions as pure functions: the slider's whole-thousand snap and
// which controls the "Full Screen" and "Auto" check boxes leave enabled.
#pragma once

// A slider position snapped down to its whole thousand (2999 -> 2000, 8000 stays 8000).
int SnapIntervalPos(int pos);

// Which controls are enabled, from the check states of "Full Screen" and "Auto" as the boxes
// report them. Only a state of exactly 1 counts as checked.
struct ConfigEnables {
    bool fitToScreen;
    bool autoLoop;
    bool slider;
    bool forward;
    bool backward;
    friend bool operator==(const ConfigEnables&, const ConfigEnables&) = default;
};
ConfigEnables ConfigControlEnables(int nFullScreenCheck, int nAutoCheck);
