// The viewer's decisions about which slide comes next, when the slide-show timer runs, what a
// tick and a key do, and when the zoom commands apply. Pure functions of the view's fields, so
// that a table of cases can pin each rule down.
#pragma once

#include "platform/base/wintypes.h"

// Fit to screen is in effect only in full screen and with display mode exactly 1.
bool IsFitToScreen(int nFullScreen, int nDisplayMode);

// The slide after `current` in a list of `count`: one on, back to 0 only when that reaches
// `count` exactly. A list that is empty therefore never wraps (0, 1, 2, ...).
int NextSlideIndex(int current, int count);
// The slide before `current`: `count` - 1 from slide 0, else one back (so -1, -2, ... on an
// empty list).
int PrevSlideIndex(int current, int count);

// The slide the person will most likely see after `current`: the next one in the direction of
// the show, backwards for play mode 1, else forwards. -1 for a show of one slide or none.
int LikelyNextSlideIndex(int current, int count, int nPlayMode);

// The slide-show timer runs exactly while full screen and auto loop are both on.
bool SlideShowTimerRuns(int nFullScreen, int nAutoLoop);

enum class SlideStep { none, next, prev };

// What one slide-show tick does: only in full screen, forwards for play mode 0 and backwards
// for 1; any other play mode steps nowhere.
SlideStep TickStep(int nFullScreen, int nPlayMode);

enum class KeyCommand { none, prev, next, zoom_in, zoom_out };

// What a key-down does: the left and right arrows step, the up and down arrows zoom unless fit
// to screen is in effect; every other key does nothing.
KeyCommand KeyDownCommand(UINT nChar, int nFullScreen, int nDisplayMode);
