// Run-time class information: names, the base-class chain behind IsKindOf, and dynamic
// creation only for the classes that ask for it.
#include <memory>

#include <gtest/gtest.h>

#include "platform/framework/framewnd.h"
#include "platform/framework/scrollview.h"

namespace {

// Registered through dynamic_runtime_class under the name "CChildView" with CScrollView as its
// base. The registered name need not match the C++ class name, as NamesAndBaseChains checks.
class CDynamicView : public CScrollView {
public:
    static const CRuntimeClass* GetThisClass() {
        return plat::framework::dynamic_runtime_class<CDynamicView, CScrollView>("CChildView");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
    void OnDraw(CDC*) override {}
};

// Registered through runtime_class, without dynamic creation, so CreateObject on it yields null.
class CFixedFrame : public CFrameWnd {
public:
    static const CRuntimeClass* GetThisClass() {
        return plat::framework::runtime_class<CFixedFrame, CFrameWnd>("CMainFrame");
    }
    const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
};

// Each row checks the stored name and the direct base. Following the base links from any row ends
// at CObject, whose base is null.
TEST(RuntimeClass, NamesAndBaseChains) {
    struct Case {
        const CRuntimeClass* cls;
        const char* name;
        const CRuntimeClass* base;
    };
    const Case cases[] = {
        {RuntimeClassOf<CDynamicView>(), "CChildView", RuntimeClassOf<CScrollView>()},
        {RuntimeClassOf<CScrollView>(), "CScrollView", RuntimeClassOf<CView>()},
        {RuntimeClassOf<CView>(), "CView", RuntimeClassOf<CWnd>()},
        {RuntimeClassOf<CFixedFrame>(), "CMainFrame", RuntimeClassOf<CFrameWnd>()},
        {RuntimeClassOf<CFrameWnd>(), "CFrameWnd", RuntimeClassOf<CWnd>()},
        {RuntimeClassOf<CWnd>(), "CWnd", RuntimeClassOf<CCmdTarget>()},
        {RuntimeClassOf<CCmdTarget>(), "CCmdTarget", RuntimeClassOf<CObject>()},
        {RuntimeClassOf<CObject>(), "CObject", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.cls->m_lpszClassName, c.name);
        EXPECT_EQ(c.cls->m_pBaseClass, c.base) << c.name;
    }
}

// GetRuntimeClass is virtual, so a CObject reference still reports CDynamicView. IsKindOf is true
// for that class and every class on its base chain, and false for CFrameWnd, which is off the
// chain.
TEST(RuntimeClass, IsKindOfFollowsTheObjectsActualClass) {
    CDynamicView view;
    const CObject& object = view;
    EXPECT_EQ(object.GetRuntimeClass(), RuntimeClassOf<CDynamicView>());
    EXPECT_TRUE(object.IsKindOf(RuntimeClassOf<CView>()));
    EXPECT_TRUE(object.IsKindOf(RuntimeClassOf<CObject>()));
    EXPECT_FALSE(object.IsKindOf(RuntimeClassOf<CFrameWnd>()));
    CFixedFrame frame;
    EXPECT_TRUE(frame.IsKindOf(RuntimeClassOf<CFrameWnd>()));
    EXPECT_FALSE(frame.IsKindOf(RuntimeClassOf<CView>()));
}

TEST(RuntimeClass, OnlyDynamicClassesCreateObjects) {
    // The unique_ptr owns the object CreateObject returns.
    std::unique_ptr<CObject> made(RuntimeClassOf<CDynamicView>()->CreateObject());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetRuntimeClass(), RuntimeClassOf<CDynamicView>());
    // Classes registered without dynamic creation give null here, including framework classes such
    // as CWnd.
    EXPECT_EQ(RuntimeClassOf<CFixedFrame>()->CreateObject(), nullptr);
    EXPECT_EQ(RuntimeClassOf<CWnd>()->CreateObject(), nullptr);
}

}  // namespace
