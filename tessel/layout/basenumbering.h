// Publishing elements into a page's base list, each numbered by its position there.
#pragma once

#include "model/pdfbase.h"

#include <cstdint>
#include <vector>

// Appends every element of list to base, in order, giving each the id of its index in base.
template <typename T>
void AppendNumbered(const std::vector<T*>& list, std::vector<CPDFBase*>& base) {
    for (T* element : list) {
        element->id = static_cast<int32_t>(base.size());
        base.push_back(element);
    }
}
