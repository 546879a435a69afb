// Run-time class information: each framework class can name itself, name its base class and,
// when it is dynamically creatable, make a new object of itself.
//
// A class takes part with two declarations in its header,
//     static const CRuntimeClass* GetThisClass();
//     const CRuntimeClass* GetRuntimeClass() const override { return GetThisClass(); }
// and one definition in its source, one of
//     const CRuntimeClass* CMainFrame::GetThisClass() {
//         return plat::framework::runtime_class<CMainFrame, CFrameWnd>("CMainFrame");
//     }
//     const CRuntimeClass* CChildView::GetThisClass() {
//         return plat::framework::dynamic_runtime_class<CChildView, CScrollView>("CChildView");
//     }
#pragma once

#include "platform/base/wintypes.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    const CRuntimeClass* m_pBaseClass;  // null for CObject
    CObject* (*m_pfnCreateObject)();    // null unless dynamically creatable

    // A new object of the class on the heap, or null when the class is not dynamically
    // creatable. The caller owns it.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;

    static const CRuntimeClass* GetThisClass();
    virtual const CRuntimeClass* GetRuntimeClass() const { return GetThisClass(); }
    BOOL IsKindOf(const CRuntimeClass* cls) const;
};

// The run-time class of a class type, as the framework's RUNTIME_CLASS gives it.
template <typename T>
const CRuntimeClass* RuntimeClassOf() {
    return T::GetThisClass();
}

namespace plat::framework {

template <typename T>
CObject* create_object() {
    return new T;  // ownership passes to the caller of CRuntimeClass::CreateObject
}

// The one record of T, linked to Base's record; the name is taken on the first call.
template <typename T, typename Base>
const CRuntimeClass* runtime_class(LPCSTR name) {
    static const CRuntimeClass record{name, static_cast<int>(sizeof(T)), Base::GetThisClass(),
                                      nullptr};
    return &record;
}

template <typename T, typename Base>
const CRuntimeClass* dynamic_runtime_class(LPCSTR name) {
    static const CRuntimeClass record{name, static_cast<int>(sizeof(T)), Base::GetThisClass(),
                                      &create_object<T>};
    return &record;
}

}  // namespace plat::framework
