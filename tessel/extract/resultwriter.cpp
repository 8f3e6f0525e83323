/*
 * Turns the extracted fields of a Harrow into elements of a CMarkup document, one public function
 * per section. The sections share one shape: a page number and page size as attributes, then the
 * text, then a list of rectangles. The helpers append at the document's current position and
 * return to the level they started from, so sections written one after another become siblings.
 * The language value picks the Chinese (1) or English (2) fields, and kForHarrow decides whether
 * some missing sections still leave an empty element or placeholder behind.
 */
#include "extract/resultwriter.h"

#include "extract/harrow.h"
#include "extract/layoutaccess.h"
#include "markup.h"
#include "model/codepage.h"

#include <string_view>
#include <vector>

namespace EXTRACT_NS {

namespace {

// The zero defaults are what writeEmptySections puts out, where no page is known.
struct PageSize {
    float width = 0.0f;
    float height = 0.0f;
};

std::string utf8(std::u16string_view text) {
    return Utf16ToUtf8(std::u16string(text));
}

void writeSizeAttribs(CMarkup& doc, const PageSize& size) {
    doc.SetAttrib("OriWidth", floatToUtf8(size.width));
    doc.SetAttrib("OriHeight", floatToUtf8(size.height));
}

// The rectangles are added as children while "rects" stays the current element, so no IntoElem is
// needed and the caller's level is unchanged.
void writeRects(CMarkup& doc, const std::vector<ExtractRect>& rects) {
    doc.AddElem("rects");
    for (const ExtractRect& rect : rects) {
        doc.AddChildElem("rect");
        writeRectAttribs(doc, rect);
    }
}

// Title, Author, Abstract, KeyWord and Href: pageNum and size, then text and rects. An entry
// without rectangles (possible for an author) gets page 0.
void writeLocated(CMarkup& doc, const char* tag, std::u16string_view text,
                  const std::vector<ExtractRect>& rects, const PageSize& size) {
    doc.AddElem(tag);
    doc.SetAttrib("pageNum", rects.empty() ? 0 : rects.front().pageNum);
    writeSizeAttribs(doc, size);
    // Attributes must be set before this step: once inside, the new element is no longer the
    // current one.
    doc.IntoElem();
    doc.AddElem("text", utf8(text));
    writeRects(doc, rects);
    doc.OutOfElem();
}

void writePlaceholder(CMarkup& doc, const char* tag, const PageSize& size) {
    // One default rectangle, not an empty list, so the placeholder has the same structure as a
    // real entry.
    writeLocated(doc, tag, u" ", {ExtractRect()}, size);
}

void writeLocatedList(CMarkup& doc, const char* listTag, const char* entryTag,
                      const std::vector<TextItem>& items, const PageSize& size) {
    doc.AddElem(listTag);
    doc.IntoElem();
    for (const TextItem& item : items)
        writeLocated(doc, entryTag, item.text.view(), item.rects, size);
    doc.OutOfElem();
}

PageSize sizeOf(const Harrow& h) {
    return {h.oriWidth, h.oriHeight};
}

// The single-entry sections Title and Abstract.
template <typename Item>
void writeSingle(const Harrow& h, CMarkup& doc, const char* tag, const Item& ch, const Item& en) {
    // Any other language writes nothing at all, not even the placeholder.
    if (h.language != 1 && h.language != 2)
        return;
    const Item& item = h.language == 1 ? ch : en;
    // Presence is judged by the rectangles: an item with text but no rectangle counts as missing.
    if (!item.rects.empty())
        writeLocated(doc, tag, item.text.view(), item.rects, sizeOf(h));
    else if (kForHarrow)
        writePlaceholder(doc, tag, sizeOf(h));
}

void writeDetail(CMarkup& doc, const ReferenceDetail& d) {
    doc.AddElem("DetailInfos");
    doc.IntoElem();
    doc.AddElem("DetailInfo");
    doc.IntoElem();
    const std::pair<const char*, const Text128*> fields[] = {
        {"type", &d.type},   {"authors", &d.authors}, {"title", &d.title},   {"name", &d.name},
        {"place", &d.place}, {"date", &d.date},       {"number", &d.number}, {"pages", &d.pages}};
    // Each field is written whatever it holds, so "null" and empty values reach the output too.
    for (const auto& [tag, text] : fields) {
        doc.AddElem(tag);
        doc.SetAttrib("text", utf8(text->view()));
    }
    doc.OutOfElem();
    doc.OutOfElem();
}

void writeReference(CMarkup& doc, const ReferenceItem& r, const PageSize& size) {
    doc.AddElem("Reference");
    doc.SetAttrib("pageNum", r.rects.empty() ? 0 : r.rects.front().pageNum);
    writeSizeAttribs(doc, size);
    doc.IntoElem();
    doc.AddElem("uponText", utf8(r.uponText.view()));
    // The rectangle's edges sit on this element itself, hence SetAttrib here where
    // writeRectAttribs uses SetChildAttrib.
    doc.AddElem("uponRect");
    doc.SetAttrib("xMin", floatToUtf8(float(r.uponRect.xMin)));
    doc.SetAttrib("yMin", floatToUtf8(float(r.uponRect.yMin)));
    doc.SetAttrib("xMax", floatToUtf8(float(r.uponRect.xMax)));
    doc.SetAttrib("yMax", floatToUtf8(float(r.uponRect.yMax)));
    doc.AddElem("text", utf8(r.text.view()));
    writeRects(doc, r.rects);
    writeDetail(doc, r.detail);
    doc.OutOfElem();
}

} // namespace

// Needs a current child element, such as the one writeRects has just added. Edges are narrowed to
// float before formatting.
void writeRectAttribs(CMarkup& doc, const ExtractRect& rect) {
    doc.SetChildAttrib("xMin", floatToUtf8(float(rect.xMin)));
    doc.SetChildAttrib("yMin", floatToUtf8(float(rect.yMin)));
    doc.SetChildAttrib("xMax", floatToUtf8(float(rect.xMax)));
    doc.SetChildAttrib("yMax", floatToUtf8(float(rect.yMax)));
}

void writeTitleNode(const Harrow& h, CMarkup& doc) {
    writeSingle(h, doc, "Title", h.titleCh, h.titleEn);
}

void writeAbstractNode(const Harrow& h, CMarkup& doc) {
    writeSingle(h, doc, "Abstract", h.abstractCh, h.abstractEn);
}

void writeAuthorsNode(const Harrow& h, CMarkup& doc) {
    const bool known = h.language == 1 || h.language == 2;
    // An unknown language also selects the English list here; the check of known below keeps it
    // from being written.
    const std::vector<TextItem>& authors = h.language == 1 ? h.authorsCh : h.authorsEn;
    if (known && !authors.empty())
        writeLocatedList(doc, "Authors", "Author", authors, sizeOf(h));
    else if (kForHarrow)
        doc.AddElem("Authors");
}

void writeKeyWordsNode(const Harrow& h, CMarkup& doc) {
    const bool known = h.language == 1 || h.language == 2;
    const std::vector<TextItem>& keywords = h.language == 1 ? h.keyWordsCh : h.keyWordsEn;
    // Returning here leaves out InnerKeyWords as well, even when the inner list has entries.
    if (known && keywords.empty()) {
        if (kForHarrow)
            doc.AddElem("KeyWords");
        return;
    }
    if (known)
        writeLocatedList(doc, "KeyWords", "KeyWord", keywords, sizeOf(h));
    // Reached with an unknown language too, and written even when the list is empty.
    writeLocatedList(doc, "InnerKeyWords", "KeyWord", h.innerKeyWords, sizeOf(h));
}

void writeReferencesNode(const Harrow& h, CMarkup& doc) {
    if (h.references.empty())
        return;
    doc.AddElem("References");
    doc.IntoElem();
    for (const ReferenceItem& reference : h.references)
        writeReference(doc, reference, sizeOf(h));
    doc.OutOfElem();
}

void writeCatalogsNode(const Harrow& h, CMarkup& doc) {
    if (h.catalogs.empty()) {
        if (kForHarrow)
            doc.AddElem("Catalogs");
        return;
    }
    doc.AddElem("Catalogs");
    doc.IntoElem();
    // The entries are written flat, in list order; nesting is expressed only through nodeID and
    // parentID.
    for (const CatalogItem& c : h.catalogs) {
        doc.AddElem("Catalog");
        doc.SetAttrib("nodeID", c.nodeID);
        doc.SetAttrib("parentID", c.parentID);
        doc.SetAttrib("pageNum", c.rect.pageNum);
        writeSizeAttribs(doc, sizeOf(h));
        doc.IntoElem();
        doc.AddElem("text", utf8(c.text.view()));
        writeRects(doc, {c.rect});
        doc.OutOfElem();
    }
    doc.OutOfElem();
}

void writeHrefsNode(const Harrow& h, CMarkup& doc) {
    if (!h.hrefs.empty())
        writeLocatedList(doc, "Hrefs", "Href", h.hrefs, sizeOf(h));
}

// Works without a Harrow and regardless of kForHarrow. Bits combine: 5 (1 + 4) writes Title and
// Abstract placeholders, while 16 adds nothing.
void writeEmptySections(CMarkup& doc, int fieldBits) {
    const PageSize none;
    if (fieldBits & 1)
        writePlaceholder(doc, "Title", none);
    if (fieldBits & 2)
        doc.AddElem("Authors");
    if (fieldBits & 4)
        writePlaceholder(doc, "Abstract", none);
    if (fieldBits & 8)
        doc.AddElem("KeyWords");
    if (fieldBits & 32)
        doc.AddElem("Catalogs");
}

} // namespace EXTRACT_NS
