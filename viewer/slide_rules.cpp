/*
 * Each slide rule is a stateless function of the view's integer fields. LikelyNextSlideIndex
 * reuses the two index helpers, and KeyDownCommand uses IsFitToScreen to gate the zoom keys.
 */
#include "viewer/slide_rules.h"

#include "platform/window/messages.h"

bool IsFitToScreen(int nFullScreen, int nDisplayMode) {
    return nFullScreen != 0 && nDisplayMode == 1;
}

int NextSlideIndex(int current, int count) {
    const int next = current + 1;
    // With count 3 the order is 0, 1, 2, then 0 again, because 2 + 1 equals 3.
    return next == count ? 0 : next;
}

int PrevSlideIndex(int current, int count) {
    // With count 5, slide 0 goes to 4 and slide 3 goes to 2.
    return current == 0 ? count - 1 : current - 1;
}

int LikelyNextSlideIndex(int current, int count, int nPlayMode) {
    if (count <= 1) {
        return -1;  // the only slide is already on the screen: a second copy would be waste
    }
    // With count 4 and current 0, play mode 1 names slide 3. Play mode 2 names slide 1, even
    // though TickStep does not step at all for mode 2.
    return nPlayMode == 1 ? PrevSlideIndex(current, count) : NextSlideIndex(current, count);
}

bool SlideShowTimerRuns(int nFullScreen, int nAutoLoop) {
    return nFullScreen != 0 && nAutoLoop != 0;
}

SlideStep TickStep(int nFullScreen, int nPlayMode) {
    if (nFullScreen == 0) {
        return SlideStep::none;
    }
    if (nPlayMode == 0) {
        return SlideStep::next;
    }
    if (nPlayMode == 1) {
        return SlideStep::prev;
    }
    return SlideStep::none;
}

KeyCommand KeyDownCommand(UINT nChar, int nFullScreen, int nDisplayMode) {
    // This is worked out before the switch, but only the up and down arrows use it, so the left
    // and right arrows still step under fit to screen.
    const bool zoomable = !IsFitToScreen(nFullScreen, nDisplayMode);
    switch (nChar) {
        case VK_LEFT:
            return KeyCommand::prev;
        case VK_RIGHT:
            return KeyCommand::next;
        case VK_UP:
            return zoomable ? KeyCommand::zoom_in : KeyCommand::none;
        case VK_DOWN:
            return zoomable ? KeyCommand::zoom_out : KeyCommand::none;
        default:
            return KeyCommand::none;
    }
}
