// The framework's growable arrays of strings and of unsigned integers.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

namespace plat {

// Shared body of the framework's typed arrays: a std::vector with the framework's interface.
// Indexes are checked; an index outside the array throws std::out_of_range, since the framework
// would only assert there.
template <typename Element>
class FrameworkArray {
public:
    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty() ? TRUE : FALSE; }

    const Element& GetAt(INT_PTR index) const { return m_items.at(checked(index)); }
    void SetAt(INT_PTR index, const Element& value) { m_items.at(checked(index)) = value; }
    Element& ElementAt(INT_PTR index) { return m_items.at(checked(index)); }
    const Element& operator[](INT_PTR index) const { return GetAt(index); }
    Element& operator[](INT_PTR index) { return ElementAt(index); }

    INT_PTR Add(const Element& value) {
        m_items.push_back(value);
        return GetUpperBound();
    }
    // Grows with default elements or shrinks; a negative size counts as 0. The growth hint of
    // the framework is accepted and ignored.
    void SetSize(INT_PTR new_size, INT_PTR grow_by = -1) {
        (void)grow_by;
        m_items.resize(new_size < 0 ? 0 : static_cast<std::size_t>(new_size));
    }
    // Size 0 and storage released.
    void RemoveAll() { std::vector<Element>().swap(m_items); }
    void FreeExtra() { m_items.shrink_to_fit(); }
    const Element* GetData() const { return m_items.data(); }
    Element* GetData() { return m_items.data(); }

    std::size_t capacity() const { return m_items.capacity(); }

private:
    static std::size_t checked(INT_PTR index) {
        return index < 0 ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(index);
    }

    std::vector<Element> m_items;
};

}  // namespace plat

class CStringArray : public plat::FrameworkArray<CString> {};
class CUIntArray : public plat::FrameworkArray<UINT> {};
