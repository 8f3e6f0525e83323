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

void readChars(CMarkup& layout, LayoutWord& word) {
    layout.ResetChildPos();
    if (!layout.FindChildElem("chars"))
        return;
    word.hasChars = true;
    word.charsYMax = floatChildAttrib(layout, "yMax");
    layout.IntoElem(); // chars becomes the main element
    layout.IntoElem();
    while (layout.FindElem("char"))
        word.lefts.push_back(floatAttrib(layout, "left"));
    layout.OutOfElem();
    layout.OutOfElem();
}

LayoutWord readWord(CMarkup& layout, int32_t pageNum, int32_t id, bool withChars) {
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
    if (withChars)
        readChars(layout, word);
    return word;
}

void readTextItem(CMarkup& layout, LayoutItem& item, int32_t pageNum, bool withChars) {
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
        item.words.push_back(readWord(layout, pageNum, item.id, withChars));
    layout.OutOfElem();
    layout.OutOfElem();
}

} // namespace

void reportMissingPages() {
    EXTRACT_NOTE("not find Pages node");
}

bool readLayoutPages(CMarkup& layout, std::vector<LayoutPage>& pages, bool withChars) {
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
                readTextItem(layout, item, page.pageNum, withChars);
            } else if (tag == "image") {
                item.kind = LayoutItem::Kind::Image;
            }
            page.items.push_back(std::move(item));
        }
        layout.OutOfElem();
        pages.push_back(std::move(page));
    }
    return true;
}

} // namespace EXTRACT_NS
