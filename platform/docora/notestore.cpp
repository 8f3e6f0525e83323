/*
 * Puts a note XML into a PDF in two independent ways: embedNoteXml stores the text as an embedded
 * file, and addNoteAnnotations turns its items into annotations on the pages. For the second, the
 * XML is read into NoteItem records, those that cannot be drawn are dropped, and the rest are
 * grouped so that each page is loaded and updated once. Both change the document in memory and
 * leave saving to the caller. MuPDF failures come out as MuError, and annotations added before one
 * are not taken back.
 */
#include "notestore.h"

#include "document.h"
#include "embeddedfiles.h"
#include "linkguard.h"
#include "notetext.h"
#include "utf.h"

#include <mupdf/pdf.h>

#include <cstdlib>
#include <ctime>
#include <map>
#include <regex>
#include <stdexcept>
#include <vector>

namespace docora {
namespace {

using XmlPtr = MuPtr<fz_xml, fz_drop_xml>;
using AnnotPtr = MuPtr<pdf_annot, pdf_drop_annot>;

void dropPdfPage(fz_context* c, pdf_page* page)
{
    // pdf_page holds its fz_page as the member super, and the reference count is dropped through
    // that.
    fz_drop_page(c, &page->super);
}
using PdfPagePtr = MuPtr<pdf_page, dropPdfPage>;

// Note item types by the names note files give them.
enum class ItemKind { Skip, Highlight, Underline, StrikeOut, Text, FreeText, Square, Circle, Line, Ink };

// The match is exact and case-sensitive. An unknown type gives Skip, which drawable refuses, so
// such an item disappears without an error. Types that share a kind lose their difference: a wavy
// underline becomes a plain one.
ItemKind kindOf(const std::string& type)
{
    static const std::map<std::string, ItemKind> kinds = {
        {"Highlight", ItemKind::Highlight},   {"Underline", ItemKind::Underline},
        {"UnderWavyline", ItemKind::Underline}, {"Crossout", ItemKind::StrikeOut},
        {"Note", ItemKind::Text},             {"FreeText", ItemKind::FreeText},
        {"TextBox", ItemKind::FreeText},      {"ArrowTextBox", ItemKind::FreeText},
        {"Rectangle", ItemKind::Square},      {"Ellipse", ItemKind::Circle},
        {"Line", ItemKind::Line},             {"Curve", ItemKind::Ink},
        {"MarkerCurve", ItemKind::Ink},
    };
    auto it = kinds.find(type);
    return it == kinds.end() ? ItemKind::Skip : it->second;
}

// One "Item" of the note XML, in points (page units are hundredths of a point), y down.
struct NoteItem {
    ItemKind kind = ItemKind::Skip;
    int page = 0;
    // Alpha, red, green, blue from the high byte down: opaque red when the item names no colour.
    uint32_t argb = 0xFFFF0000u;
    std::string text; // UTF-8
    std::vector<fz_rect> rects;
    std::vector<fz_point> points;
};

std::string attribute(fz_xml* node, const char* name)
{
    const char* v = fz_xml_att(node, name);
    return v ? v : "";
}

// "1250" gives 12.5 points. A missing attribute or one that is no number gives 0, not an error,
// and digits after a decimal point are ignored.
float units(fz_xml* node, const char* name)
{
    return float(std::atoi(attribute(node, name).c_str())) / 100.0f;
}

NoteItem readItem(fz_xml* item)
{
    NoteItem n;
    n.kind = kindOf(attribute(item, "Type"));
    n.page = std::atoi(attribute(item, "Page").c_str());
    const std::string color = attribute(item, "Color");
    // "80FF0000" is half-transparent red. Six digits leave alpha at 0, which addAnnotation treats
    // as opaque.
    if (!color.empty())
        n.argb = uint32_t(std::strtoul(color.c_str(), nullptr, 16));
    const std::string desc = attribute(item, "DescText");
    if (!desc.empty()) {
        const std::string bytes = decodeNoteBytes(desc);
        // Two bytes make one UTF-16 unit, low byte first: 41 00 is "A". An odd last byte is
        // dropped, and the uint8_t casts keep bytes from 0x80 up from spreading their sign into
        // the high half.
        std::u16string wide(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < wide.size(); ++i)
            wide[i] = char16_t(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
        n.text = utf16ToUtf8(wide);
    }
    for (fz_xml* child = fz_xml_down(item); child; child = fz_xml_next(child)) {
        if (fz_xml_is_tag(child, "RC")) {
            fz_rect r{units(child, "l"), units(child, "t"), units(child, "r"), units(child, "b")};
            // MuPDF takes a rectangle whose x1 lies below x0 as invalid, so reversed corners are
            // put in order first.
            if (r.x1 < r.x0)
                std::swap(r.x0, r.x1);
            if (r.y1 < r.y0)
                std::swap(r.y0, r.y1);
            n.rects.push_back(r);
        } else if (fz_xml_is_tag(child, "PT")) {
            n.points.push_back(fz_point{units(child, "x"), units(child, "y")});
        }
    }
    return n;
}

// Every "Item" below node, in document order.
void collectItems(fz_xml* node, std::vector<NoteItem>& items)
{
    // Siblings are walked by the loop and only children by recursion, so the stack grows with the
    // XML's depth, not its length. An Item's own children are not searched for further Items.
    for (; node; node = fz_xml_next(node)) {
        if (fz_xml_is_tag(node, "Item"))
            items.push_back(readItem(node));
        else
            collectItems(fz_xml_down(node), items);
    }
}

// The item's area: its first rectangle, else the box around its points.
bool areaOf(const NoteItem& item, fz_rect& area)
{
    // Later rectangles are ignored here. When the item has no geometry, area stays as the caller
    // set it.
    if (!item.rects.empty()) {
        area = item.rects.front();
        return true;
    }
    if (item.points.empty())
        return false;
    // The box starts at the first point, not at zero, so the page's origin does not slip in: (10,
    // 20) and (30, 5) give {10, 5, 30, 20}.
    area = fz_rect{item.points[0].x, item.points[0].y, item.points[0].x, item.points[0].y};
    for (const fz_point& p : item.points)
        area = fz_include_point_in_rect(area, p);
    return true;
}

enum pdf_annot_type pdfType(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Highlight: return PDF_ANNOT_HIGHLIGHT;
    case ItemKind::Underline: return PDF_ANNOT_UNDERLINE;
    case ItemKind::StrikeOut: return PDF_ANNOT_STRIKE_OUT;
    case ItemKind::Text: return PDF_ANNOT_TEXT;
    case ItemKind::FreeText: return PDF_ANNOT_FREE_TEXT;
    case ItemKind::Square: return PDF_ANNOT_SQUARE;
    case ItemKind::Circle: return PDF_ANNOT_CIRCLE;
    case ItemKind::Line: return PDF_ANNOT_LINE;
    case ItemKind::Ink: return PDF_ANNOT_INK;
    case ItemKind::Skip: break;
    }
    // Reached for Skip, which drawable turns away before an annotation is made.
    return PDF_ANNOT_UNKNOWN;
}

// Whether the item has the geometry its annotation needs.
bool drawable(const NoteItem& item)
{
    // These conditions must match what addAnnotation reads for each kind; it does not check the
    // geometry again.
    switch (item.kind) {
    case ItemKind::Highlight:
    case ItemKind::Underline:
    case ItemKind::StrikeOut:
        return !item.rects.empty();
    case ItemKind::Line:
        // A single point is not enough, but a rectangle can stand in, its corners being the line's
        // ends.
        return item.points.size() >= 2 || !item.rects.empty();
    case ItemKind::Ink:
        return !item.points.empty();
    case ItemKind::Skip:
        return false;
    default: {
        fz_rect area;
        return areaOf(item, area);
    }
    }
}

// Expects an item drawable has accepted. The page keeps the new annotation itself, so annot drops
// only this function's reference, and a failure halfway leaves the annotation on the page.
void addAnnotation(pdf_page* page, const NoteItem& item)
{
    AnnotPtr annot(muCall([&](fz_context* c) { return pdf_create_annot(c, page, pdfType(item.kind)); }));
    pdf_annot* a = annot.get();
    const float rgb[3] = {float((item.argb >> 16) & 0xFF) / 255.0f,
                          float((item.argb >> 8) & 0xFF) / 255.0f, float(item.argb & 0xFF) / 255.0f};
    const int alpha = int(item.argb >> 24);
    // A free text's colour is its text's (its default appearance); /C would fill its box.
    const bool fillsBox = item.kind == ItemKind::FreeText;
    muCall([&](fz_context* c) {
        if (!fillsBox)
            pdf_set_annot_color(c, a, 3, rgb);
        // 0x80 gives an opacity of about 0.5. Alpha 0 and 255 both leave the opacity unset, so a
        // colour without alpha is drawn opaque, not invisible.
        if (alpha > 0 && alpha < 255)
            pdf_set_annot_opacity(c, a, float(alpha) / 255.0f);
    });
    fz_rect area{};
    areaOf(item, area);
    switch (item.kind) {
    case ItemKind::Highlight:
    case ItemKind::Underline:
    case ItemKind::StrikeOut:
        // All rectangles go into one annotation: a highlight across three lines of text gets three
        // quads.
        for (const fz_rect& r : item.rects) {
            const fz_quad q = fz_quad_from_rect(r);
            muCall([&](fz_context* c) { pdf_add_annot_quad_point(c, a, q); });
        }
        break;
    case ItemKind::Line: {
        // With fewer than two points the line runs from the first rectangle's top left to its
        // bottom right.
        fz_point from = item.points.size() >= 2 ? item.points[0] : fz_point{area.x0, area.y0};
        fz_point to = item.points.size() >= 2 ? item.points[1] : fz_point{area.x1, area.y1};
        muCall([&](fz_context* c) { pdf_set_annot_line(c, a, from, to); });
        break;
    }
    case ItemKind::Ink:
        muCall([&](fz_context* c) {
            // All points form a single stroke. The cast is there because MuPDF's parameter is not
            // const.
            pdf_add_annot_ink_list(c, a, int(item.points.size()), const_cast<fz_point*>(item.points.data()));
        });
        break;
    case ItemKind::FreeText:
        muCall([&](fz_context* c) {
            pdf_set_annot_rect(c, a, area);
            pdf_set_annot_default_appearance(c, a, "Helv", 12, 3, rgb);
        });
        break;
    case ItemKind::Text: {
        // A sticky note is an icon at its position.
        const fz_rect icon{area.x0, area.y0, area.x0 + 20, area.y0 + 20};
        muCall([&](fz_context* c) { pdf_set_annot_rect(c, a, icon); });
        break;
    }
    default:
        muCall([&](fz_context* c) { pdf_set_annot_rect(c, a, area); });
        break;
    }
    if (!item.text.empty())
        muCall([&](fz_context* c) { pdf_set_annot_contents(c, a, item.text.c_str()); });
    // Must come last, as the appearance is built from the colour, geometry and contents set above.
    muCall([&](fz_context* c) { pdf_update_annot(c, a); });
}

} // namespace

// Swaps red and blue in each eight-digit Color attribute: FF112233 becomes FF332211, and a second
// pass would undo it. addNoteAnnotations expects the order before the swap. The leading \s keeps
// names that merely end in Color from matching; values of another length stay as they are.
std::string storedNoteXml(const std::string& xml)
{
    static const std::regex color(R"((\sColor\s*=\s*")([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})("))");
    return std::regex_replace(xml, color, "$1$2$5$4$3$6");
}

void embedNoteXml(pdf_document* doc, const std::string& xml)
{
    const std::string stored = storedNoteXml(xml);
    BufferPtr contents(muCall([&](fz_context* c) {
        return fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
    }));
    const int64_t now = int64_t(std::time(nullptr));
    ObjPtr spec(muCall([&](fz_context* c) {
        return pdf_add_embedded_file(c, doc, kNoteFileName, "application/xml", contents.get(), now, now, 0);
    }));
    // The name tree is written anew, flat and sorted, with the old store left out.
    ObjPtr old(muCall([&](fz_context* c) { return pdf_load_name_tree(c, doc, PDF_NAME(EmbeddedFiles)); }));
    // The values are borrowed from old and spec, which must both live until the list is filled. Of
    // two entries with the same stored path the later one stays.
    std::map<std::string, pdf_obj*> entries;
    const int n = old ? muCall([&](fz_context* c) { return pdf_dict_len(c, old.get()); }) : 0;
    for (int i = 0; i < n; ++i) {
        const EmbeddedFile file = embeddedFileAt(old.get(), i);
        if (!file.unlisted)
            entries[file.storedPath] = muCall([&](fz_context* c) { return pdf_dict_get_val(c, old.get(), i); });
    }
    // Set after the loop, so it replaces a note file carried over from the old tree instead of
    // adding a second.
    entries[kNoteFileName] = spec.get();
    ObjPtr tree(muCall([&](fz_context* c) { return pdf_new_dict(c, doc, 1); }));
    pdf_obj* list = muCall([&](fz_context* c) {
        // A name tree's list alternates key and value, so three files take six places.
        return pdf_dict_put_array(c, tree.get(), PDF_NAME(Names), int(entries.size() * 2));
    });
    for (const auto& entry : entries) {
        const char* key = entry.first.c_str();
        pdf_obj* value = entry.second;
        muCall([&](fz_context* c) {
            pdf_array_push_text_string(c, list, key);
            pdf_array_push(c, list, value);
        });
    }
    // The finished tree is linked in last: a failure before this leaves the catalog with its old
    // one. Only EmbeddedFiles is replaced, so the other entries of Names, such as the
    // destinations, survive.
    muCall([&](fz_context* c) {
        pdf_obj* root = pdf_dict_get(c, pdf_trailer(c, doc), PDF_NAME(Root));
        pdf_obj* names = pdf_dict_get(c, root, PDF_NAME(Names));
        if (!pdf_is_dict(c, names))
            names = pdf_dict_put_dict(c, root, PDF_NAME(Names), 1);
        pdf_dict_put(c, names, PDF_NAME(EmbeddedFiles), tree.get());
    });
}

// Returns the number of annotations added. With nothing to draw it returns 0 and loads no page.
int addNoteAnnotations(pdf_document* doc, const std::string& xml)
{
    BufferPtr buf(muCall([&](fz_context* c) {
        return fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char*>(xml.data()), xml.size());
    }));
    XmlPtr parsed(muCall([&](fz_context* c) { return fz_parse_xml(c, buf.get(), 0); }));
    std::vector<NoteItem> items;
    collectItems(fz_xml_root(parsed.get()), items);
    const int pageCount = muCall([&](fz_context* c) { return pdf_count_pages(c, doc); });
    // Holds pointers into items, which must not grow from here on.
    std::map<int, std::vector<const NoteItem*>> byPage;
    for (const NoteItem& item : items)
        if (item.page >= 1 && item.page <= pageCount && drawable(item))
            byPage[item.page].push_back(&item);
    int added = 0;
    LinkGuard guard(LinkGuard::PastBounds::Keep); // the document is written next
    for (const auto& page : byPage) {
        guard.beforePage(doc, page.first);
        // Items count pages from 1 and MuPDF from 0, so an item on page 1 loads page 0.
        PdfPagePtr p(muCall([&](fz_context* c) { return pdf_load_page(c, doc, page.first - 1); }));
        for (const NoteItem* item : page.second) {
            addAnnotation(p.get(), *item);
            ++added;
        }
        muCall([&](fz_context* c) { pdf_update_page(c, p.get()); });
    }
    return added;
}

} // namespace docora
