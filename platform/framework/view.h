// The framework's view: the pane of a frame that draws its content in OnDraw. Views live as
// long as their owner keeps them (a frame's member); they never delete themselves.
#pragma once

#include "platform/framework/cwnd.h"
#include "platform/framework/dc.h"

class CView : public CWnd {
public:
    CView() = default;
    ~CView() override = default;

    static const CRuntimeClass* GetThisClass();
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    static const plat::framework::MessageMap& GetThisMessageMap();
    const plat::framework::MessageMap* GetMessageMap() const override {
        return &GetThisMessageMap();
    }

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void PostNcDestroy() override {}

    // Called once, by the frame's WM_INITIALUPDATE after it was loaded; the base repaints.
    virtual void OnInitialUpdate();
    // Draws the view; the context's origin is the client area's top-left corner.
    virtual void OnDraw(CDC* pDC) = 0;
    // Prepares the paint context before OnDraw; the base leaves it as it is.
    virtual void OnPrepareDC(CDC* pDC);

protected:
    void OnPaint();

private:
    void OnInitialUpdateMessage();
};
