// Records of one extraction run: located rectangles, texts with their rectangles, catalog and
// reference entries.
//
// Texts are UTF-16 with a fixed capacity that counts a terminating zero (1024, 10240 or 128
// code units), as the result formats and their readers expect. A text is only ever replaced or
// extended when the result fits: an overlong copy is refused and the old text stays, so no
// record ever holds more than capacity - 1 code units. Records are plain values; copying one
// copies its lists. Nothing here throws except std::bad_alloc.
#pragma once

#include "extract/extractbuild.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace EXTRACT_NS {

// A UTF-16 text of at most Capacity - 1 code units.
template <size_t Capacity> class BoundedText {
public:
    static constexpr size_t kCapacity = Capacity;

    // Replaces the text when the new one fits; false (text unchanged) when it does not.
    bool assign(std::u16string_view text) {
        if (text.size() >= Capacity)
            return false;
        m_text.assign(text.data(), text.size());
        return true;
    }
    // Appends when the result fits; false (text unchanged) when it does not.
    bool append(std::u16string_view text) {
        if (m_text.size() + text.size() >= Capacity)
            return false;
        m_text.append(text.data(), text.size());
        return true;
    }
    void clear() { m_text.clear(); }
    bool empty() const { return m_text.empty(); }
    size_t size() const { return m_text.size(); }
    char16_t operator[](size_t i) const { return m_text[i]; }
    const std::u16string& str() const { return m_text; }
    std::u16string_view view() const { return m_text; }

private:
    std::u16string m_text;
};

using Text1024 = BoundedText<1024>;
using Text10240 = BoundedText<10240>;
using Text128 = BoundedText<128>;

// A page and a text-item id of the layout XML.
struct TextPosition {
    int32_t pageNum = 0;
    int32_t id = 0;
    bool isZero() const { return pageNum == 0 && id == 0; }
};

// One located rectangle: the rect of a layout-XML text item, with that item's page and id.
struct ExtractRect {
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    int32_t pageNum = 0;
    int32_t id = 0;

    TextPosition position() const { return {pageNum, id}; }
    void clear() { *this = ExtractRect(); }
};

// A title, author, keyword, keyword occurrence or link with the rectangles of its lines.
struct TextItem {
    Text1024 text;
    std::vector<ExtractRect> rects;

    void clear() {
        text.clear();
        rects.clear();
    }
};

// An abstract.
struct LongTextItem {
    Text10240 text;
    std::vector<ExtractRect> rects;

    void clear() {
        text.clear();
        rects.clear();
    }
};

// One table-of-contents entry; rect.pageNum is the entry's page.
struct CatalogItem {
    Text1024 text;
    ExtractRect rect;
    int32_t nodeID = 0;
    int32_t parentID = 0;

    void clear() { *this = CatalogItem(); }
};

struct ReferenceDetail {
    Text128 type;
    Text128 authors;
    Text128 title;
    Text128 name;
    Text128 place;
    Text128 date;
    Text128 number;
    Text128 pages;

    void clear() { *this = ReferenceDetail(); }
};

// One entry of the reference list.
struct ReferenceItem {
    Text1024 text;
    Text1024 uponText;
    std::vector<ExtractRect> rects;
    ExtractRect uponRect;
    ReferenceDetail detail;

    void clear() { *this = ReferenceItem(); }
};

inline void pushRect(std::vector<ExtractRect>& list, const ExtractRect& rect) {
    list.push_back(rect);
}

inline void pushTextItem(std::vector<TextItem>& list, const TextItem& item) {
    list.push_back(item);
}

} // namespace EXTRACT_NS
