/*
 * Follows the chain of class records that each class links to its base for type checks, and makes
 * objects through a record's creation function.
 */
#include "platform/framework/runtime_class.h"

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject != nullptr ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // The walk stops after CObject, whose base is null; a class counts as derived from itself.
    for (const CRuntimeClass* cls = this; cls != nullptr; cls = cls->m_pBaseClass) {
        if (cls == base) {
            return TRUE;
        }
    }
    return FALSE;
}

const CRuntimeClass* CObject::GetThisClass() {
    static const CRuntimeClass record{"CObject", static_cast<int>(sizeof(CObject)), nullptr,
                                      nullptr};
    return &record;
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return GetRuntimeClass()->IsDerivedFrom(cls);
}
