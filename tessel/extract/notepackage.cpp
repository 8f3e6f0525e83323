#include "extract/notepackage.h"

#include "extract/extractlog.h"
#include "extract/layoutaccess.h"
#include "extract/textops.h"
#include "markup.h"
#include "model/codepage.h"

#include <limits>
#include <utility>
#include <vector>

#if !EXTRACT_FOR_HARROW
#include "api/logger.h"
#endif

namespace EXTRACT_NS {

namespace {

constexpr const char* kWhere = "createAutoIndexXML";

// The one target of every reference's link item. The libraries cannot see the reader's
// configured sites, so this is a neutral placeholder address and its title.
constexpr const char* kLinkAim = "https://example.org/";
constexpr const char* kLinkTitle = "example.org";

constexpr const char* kDeclaration = "xml version=\"1.0\" encoding=\"UTF-8\"";

enum ItemKind { kHighlight = 1, kLink = 2 };

struct EntryRect {
    float xMin = 0.0f;
    float xMax = 0.0f;
    float yMin = 0.0f;
    float yMax = 0.0f;
};

void startRun() {
#if !EXTRACT_FOR_HARROW
    // Level 0 admits no line: the writer runs silently, as the extraction does.
    LogInit("extract_logs", 0, true);
#endif
    EXTRACT_INFO(kWhere, "***********************************************");
    EXTRACT_INFO(kWhere, "create Intelligent indexing");
}

// A coordinate in hundredths, computed in single precision and truncated toward zero; values
// beyond the 32-bit range are clamped, since converting them would be undefined. The readers
// give finite numbers only.
int32_t hundredths(float value) {
    const float scaled = value * 100.0f;
    if (scaled >= 2147483648.0f)
        return std::numeric_limits<int32_t>::max();
    if (scaled <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

// Adds the item as the next element at the output's current level. The page is 64 bits wide so
// that a continuation of the largest page number cannot overflow.
void writeNoteItem(CMarkup& out, int64_t page, ItemKind kind) {
    const std::string pageText = std::to_string(page);
    out.AddElem("Item");
    if (kind == kHighlight) {
        out.SetAttrib("acp", 936);
        out.SetAttrib("Type", "Highlight");
        out.SetAttrib("Page", pageText);
        out.SetAttrib("Color", "00D1DFFF");
        out.SetAttrib("DescText", "");
        out.SetAttrib("Author", "");
        out.SetAttrib("Time", "");
        out.SetAttrib("id", "");
        out.SetAttrib("ReadOnly", 0);
        out.SetAttrib("MultiLineType", 0);
        return;
    }
    out.SetAttrib("Author", "");
    out.SetAttrib("Color", "00000000");
    out.SetAttrib("DescText", "");
    out.SetAttrib("MultiLineType", 0);
    out.SetAttrib("Page", pageText);
    out.SetAttrib("ReadOnly", 0);
    out.SetAttrib("Time", "");
    out.SetAttrib("Type", "Link");
    out.SetAttrib("acp", 936);
    out.SetAttrib("id", "");
    out.SetAttrib("LineStyle", 0);
    out.SetAttrib("ShowType", 1);
}

// The link target and the view types that close every link item.
void writeLinkEnd(CMarkup& out) {
    out.AddElem("Item");
    out.SetAttrib("Aim", kLinkAim);
    out.SetAttrib("ID", 0);
    out.SetAttrib("Title", kLinkTitle);
    out.SetAttrib("Type", "UrlLink");
    out.AddElem("MouseOverViewType");
    out.SetAttrib("Color", 0);
    out.SetAttrib("LinkViewType", 1);
}

void writeRc(CMarkup& out, const EntryRect& rect) {
    out.AddElem("RC");
    out.SetAttrib("l", hundredths(rect.xMin));
    out.SetAttrib("t", hundredths(rect.yMin));
    out.SetAttrib("r", hundredths(rect.xMax));
    out.SetAttrib("b", hundredths(rect.yMax));
}

// The rect children of the entry's `rects`, which the input is positioned on.
std::vector<EntryRect> readRects(CMarkup& in) {
    std::vector<EntryRect> rects;
    in.IntoElem();
    while (in.FindElem("rect"))
        rects.push_back({floatAttrib(in, "xMin"), floatAttrib(in, "xMax"), floatAttrib(in, "yMin"),
                         floatAttrib(in, "yMax")});
    in.OutOfElem();
    return rects;
}

// Writes the entry's item and its rectangles after the output's current item; a rectangle that
// lies higher than the previous one without starting right of it begins a continuation item on
// page + 1 (always the entry's page + 1, however often the entry breaks).
void writeEntryItems(CMarkup& out, const std::vector<EntryRect>& rects, int32_t page,
                     ItemKind kind) {
    writeNoteItem(out, page, kind);
    out.IntoElem();
    float previousYMin = 0.0f;
    float previousXMax = 0.0f;
    for (const EntryRect& rect : rects) {
        if (previousYMin != 0.0f && previousYMin > rect.yMin && previousXMax >= rect.xMin) {
            if (kind == kLink)
                writeLinkEnd(out);
            out.OutOfElem();
            writeNoteItem(out, int64_t(page) + 1, kind);
            out.IntoElem();
        }
        writeRc(out, rect);
        previousYMin = rect.yMin;
        previousXMax = rect.xMax;
    }
    if (kind == kLink)
        writeLinkEnd(out);
    out.OutOfElem();
}

// Every entry of every `section` element from the input's position on (inside `Extract`); the
// input stays on the last section found.
void writeSections(CMarkup& in, CMarkup& out, const char* section, const char* entry,
                   ItemKind kind) {
    while (in.FindElem(section)) {
        in.IntoElem();
        while (in.FindElem(entry)) {
            const int32_t page = intAttrib(in, "pageNum");
            in.IntoElem();
            in.FindElem("text"); // the text is read past, never written
            std::vector<EntryRect> rects;
            if (in.FindElem("rects"))
                rects = readRects(in);
            writeEntryItems(out, rects, page, kind);
            in.OutOfElem();
        }
        in.OutOfElem();
    }
}

// Package > Note-Package > the first NoteItems, entered.
void openPackage(CMarkup& out) {
    out.AddElem("Package");
    out.IntoElem();
    out.AddElem("Note-Package");
    out.IntoElem();
    out.AddElem("NoteItems");
    out.SetAttrib("Author", "Default");
    out.SetAttrib("Guid", "388BE547-7E72-4cb9-8DB6-F1A79D4AD50A");
    out.SetAttrib("TextEncode1", "Unicode");
    out.SetAttrib("ReadOnly", "False");
    out.SetAttrib("IsImport", "False");
    out.SetAttrib("Version", "1.0");
    out.SetAttrib("Unit", "PointsM");
    out.IntoElem();
}

// Leaves the first NoteItems, adds the second, climbs to the top and puts the declaration first.
void closePackage(CMarkup& out) {
    out.OutOfElem();
    out.AddElem("NoteItems");
    out.SetAttrib("Embedded", "True");
    out.SetAttrib("TextEncode1", "Unicode");
    out.SetAttrib("Unit", "PointsM");
    out.SetAttrib("Version", "1.0");
    out.OutOfElem();
    out.OutOfElem();
    out.ResetPos();
    out.InsertNode(CMarkup::MNT_PROCESSING_INSTRUCTION, kDeclaration);
}

int32_t buildPackage(CMarkup& result, CMarkup& package) {
    openPackage(package);
    result.ResetPos();
    if (!result.FindElem("Extract")) {
        EXTRACT_NOTE("not find Extract node");
        return -1;
    }
    result.IntoElem();
    writeSections(result, package, "InnerKeyWords", "KeyWord", kHighlight);
    writeSections(result, package, "References", "Reference", kLink);
    result.OutOfElem();
    closePackage(package);
    return 0;
}

// tessel's build reads its narrow paths through the extractor's conversion, harrow's as given.
std::string filePath(std::string narrow) {
    if (kForHarrow)
        return narrow;
    return Utf16ToUtf8(multiByteToWide(std::move(narrow)));
}

} // namespace

int32_t createAutoIndexXML(std::string resultPath, std::string packagePath) {
    startRun();
    CMarkup result;
    if (!result.Load(filePath(std::move(resultPath)))) {
        EXTRACT_INFO(kWhere, "open xml file failed");
        return -1;
    }
    CMarkup package;
    if (buildPackage(result, package) != 0)
        return -1;
    // Callers take 0 for "file written": a save that fails is reported.
    if (!package.Save(filePath(std::move(packagePath))))
        return -1;
    EXTRACT_INFO(kWhere, "***********************************************");
    return 0;
}

int32_t createAutoIndexXML(CMarkup& result, CMarkup& package) {
    startRun();
    const int32_t code = buildPackage(result, package);
    if (code == 0)
        EXTRACT_INFO(kWhere, "***********************************************");
    return code;
}

} // namespace EXTRACT_NS
