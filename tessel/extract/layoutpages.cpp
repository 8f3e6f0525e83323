#include "extract/layoutpages.h"

#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "markup.h"

namespace EXTRACT_NS {

namespace {

// The rect child of the main element into rect; zeroes and a note when there is none.
bool readChildRect(CMarkup& layout, ExtractRect& rect, int32_t pageNum, int32_t id) {
    layout.ResetChildPos();
    if (layout.FindChildElem("rect")) {
        readRect(layout, rect, pageNum, id);
        return true;
    }
    EXTRACT_NOTE("not find rect node");
    rect = ExtractRect();
    rect.pageNum = pageNum;
    rect.id = id;
    return false;
}

void readChars(CMarkup& layout, LayoutWord& word, Glyphs glyphs) {
    layout.ResetChildPos();
    if (!layout.FindChildElem("chars"))
        return;
    word.hasChars = true;
    word.charsYMax = floatChildAttrib(layout, "yMax");
    word.edgesPending = glyphs == Glyphs::Pending;
    if (word.edgesPending)
        return;
    layout.IntoElem(); // chars becomes the main element
    layout.IntoElem();
    while (layout.FindElem("char"))
        word.lefts.push_back(floatAttrib(layout, "left"));
    layout.OutOfElem();
    layout.OutOfElem();
}

LayoutWord readWord(CMarkup& layout, int32_t pageNum, int32_t id, Glyphs glyphs) {
    LayoutWord word;
    word.text = textAttrib(layout, "text");
    word.hasRect = readChildRect(layout, word.rect, pageNum, id);
    layout.ResetChildPos();
    word.hasFontInfo = layout.FindChildElem("fontInfo");
    if (word.hasFontInfo) {
        word.size = floatChildAttrib(layout, "size");
        word.fontName = layout.GetChildAttrib("name");
    } else {
        EXTRACT_NOTE("not find fontInfo node");
    }
    if (glyphs != Glyphs::None)
        readChars(layout, word, glyphs);
    return word;
}

void readTextItem(CMarkup& layout, LayoutItem& item, int32_t pageNum, Glyphs glyphs) {
    item.text = textAttrib(layout, "text");
    item.hasRect = readChildRect(layout, item.rect, pageNum, item.id);
    layout.ResetChildPos();
    if (!layout.FindChildElem("words")) {
        EXTRACT_NOTE("not find words node");
        return;
    }
    layout.IntoElem(); // words becomes the main element
    layout.IntoElem();
    while (layout.FindElem("word"))
        item.words.push_back(readWord(layout, pageNum, item.id, glyphs));
    layout.OutOfElem();
    layout.OutOfElem();
}

} // namespace

void reportMissingPages() {
    EXTRACT_NOTE("not find Pages node");
}

bool readLayoutPages(CMarkup& layout, std::vector<LayoutPage>& pages, Glyphs glyphs) {
    pages.clear();
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages"))
        return false;
    layout.IntoElem();
    while (layout.FindElem("Page")) {
        LayoutPage page;
        page.pageNum = intAttrib(layout, "pageNum");
        page.oriWidth = floatAttrib(layout, "OriWidth");
        page.oriHeight = floatAttrib(layout, "OriHeight");
        layout.IntoElem();
        while (layout.FindElem()) {
            LayoutItem item;
            const std::string tag = layout.GetTagName();
            item.id = intAttrib(layout, "id");
            if (tag == "text") {
                item.kind = LayoutItem::Kind::Text;
                readTextItem(layout, item, page.pageNum, glyphs);
            } else if (tag == "image") {
                item.kind = LayoutItem::Kind::Image;
            } else if (tag == "line" && layout.GetAttrib("horiz") == "true") {
                layout.ResetChildPos();
                if (layout.FindChildElem("rect")) {
                    item.kind = LayoutItem::Kind::Rule;
                    readRect(layout, item.rect, page.pageNum, item.id);
                    item.hasRect = true;
                }
            }
            page.items.push_back(std::move(item));
        }
        layout.OutOfElem();
        pages.push_back(std::move(page));
    }
    return true;
}

void readItemEdges(CMarkup& layout, size_t index, LayoutItem& item) {
    TopLevelScope top(layout);
    if (!layout.FindElem("Pages") || !layout.IntoElem() || !layout.FindElem("Page") ||
        !layout.IntoElem())
        return;
    for (size_t i = 0; i <= index; ++i)
        if (!layout.FindElem())
            return;
    layout.ResetChildPos();
    if (!layout.FindChildElem("words"))
        return;
    layout.IntoElem();
    layout.IntoElem();
    for (LayoutWord& word : item.words) {
        if (!layout.FindElem("word"))
            break;
        if (word.edgesPending) {
            word.lefts.clear();
            readChars(layout, word, Glyphs::Edges);
        }
    }
}

} // namespace EXTRACT_NS
