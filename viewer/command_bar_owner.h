// What the viewer asks of the frame it lives in beyond a frame's own operations: the window of
// the frame's command bar, which full screen hides and shows.
#pragma once

class CWnd;

class CommandBarOwner {
public:
    virtual ~CommandBarOwner() = default;
    // The command bar's window, or null when the frame has none.
    virtual CWnd* GetCommandBarWnd() = 0;
};
