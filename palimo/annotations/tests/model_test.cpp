// The annotation model: type names and texts, the factory's defaults, unit conversions, ids and
// the note clock, sticky-note geometry, text selections and the page lists.
#include "annotations/attributes/noteattributes.h"
#include "annotations/model/noteclock.h"
#include "annotations/model/notecontainers.h"
#include "annotations/model/notefactory.h"
#include "annotations/model/noteunits.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/bookmarkobject.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/linkobject.h"
#include "annotations/objects/shapeobjects.h"
#include "annotations/objects/textmarkobjects.h"

#include "docora.h"

#include <QDateTime>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace {

std::unique_ptr<NoteObject> make(int type)
{
    return std::unique_ptr<NoteObject>(createNoteObject(type));
}

// A test-local map: each test sets what it needs and leaves the map empty again.
struct ScopedAttributeMap {
    // The map is shared by the whole process. The destructor empties it even when a failed ASSERT
    // leaves the test early; it does not bring back earlier content, so scopes must not be nested.
    explicit ScopedAttributeMap(const NoteAttributeMap& m) { noteAttributeMap() = m; }
    ~ScopedAttributeMap() { noteAttributeMap().clear(); }
};

} // namespace

TEST(NoteTypes, NamesAndTypeTextsGoBothWays)
{
    struct Row {
        int type;
        const char* name;
        const char* text;
    };
    const Row rows[] = {{0, "XOB_BOOKMARK", "Bookmark"},     {1, "XOB_HIGHLIGHT", "Highlight"},
                        {2, "XOB_CROSSOUT", "Crossout"},     {3, "XOB_UNDERLINE", "Underline"},
                        {4, "XOB_LINE", "Line"},             {5, "XOB_NOTE", "Note"},
                        {6, "XOB_M", ""},                    {7, "XOB_CURVE", "Curve"},
                        {8, "XOB_MARKERCURVE", "MarkerCurve"}, {9, "XOB_LINK", "Link"},
                        {10, "XOB_RECTANGLE", "Rectangle"},  {11, "XOB_ELLIPSE", "Ellipse"},
                        {12, "XOB_TEXT", ""},                {13, "XOB_SELECT", ""},
                        {14, "XOB_RECTANGLE_SELECT", ""},    {15, "XOB_FREETEXT", "FreeText"},
                        {16, "XOB_TEXTBOX", "TextBox"},      {17, "XOB_ARROW_TEXTBOX", "ArrowTextBox"},
                        {18, "XOB_UNDERWAVYLINE", "UnderWavyline"}, {19, "XOB_UNKNOWN", ""},
                        {-1, "XOB_UNKNOWN", ""}};
    for (const Row& r : rows) {
        EXPECT_EQ(noteTypeName(r.type), QLatin1String(r.name)) << r.type;
        EXPECT_EQ(noteTypeText(r.type), QLatin1String(r.text)) << r.type;
        // Empty texts are shared by several types and cannot lead back to one; the lookup gives -1
        // for them.
        if (*r.text)
            EXPECT_EQ(noteTypeFromText(QLatin1String(r.text)), r.type);
    }
    EXPECT_EQ(noteTypeFromText("note"), -1); // case matters
    EXPECT_EQ(noteTypeFromText(""), -1);
    EXPECT_EQ(make(5)->getTypeText(), "Note");
}

TEST(NoteFactory, TypesWithoutAClassGiveNull)
{
    // 6, 12, 13 and 14 have names but no object class; the rest lie outside the type range.
    for (int type : {6, 12, 13, 14, 19, -1, 1000})
        EXPECT_EQ(createNoteObject(type), nullptr) << type;
}

TEST(NoteFactory, DefaultsWithoutAStoredMap)
{
    ScopedAttributeMap none({});
    for (int type = 0; type < 19; ++type) {
        auto o = make(type);
        if (!o)
            continue;
        EXPECT_EQ(o->type, type);
        EXPECT_EQ(o->getColor(), type == 9 ? 0u : 0xFFFF0000u) << type;
        EXPECT_EQ(o->id.size(), 16u);
        EXPECT_TRUE(o->keep);
        EXPECT_EQ(o->paintScale, 100);
        EXPECT_EQ(o->updateDate, o->date);
        EXPECT_EQ(o->selectable, type != 9) << type;
    }
    auto line = make(4);
    EXPECT_EQ(static_cast<LineObject*>(line.get())->penStyle, 1);
    EXPECT_EQ(static_cast<LineObject*>(line.get())->width, 1);
    // The temporary owner lives until the end of the full expression, so width is read before the
    // object goes; a stored raw pointer would dangle.
    EXPECT_EQ(static_cast<MarkerCurveObject*>(make(8).get())->width, 300);
    EXPECT_EQ(static_cast<RectangleObject*>(make(10).get())->width, 100);
    EXPECT_EQ(static_cast<EllipseObject*>(make(11).get())->width, 100);
    EXPECT_EQ(static_cast<UnderlineObject*>(make(3).get())->width, 1);
    EXPECT_FALSE(static_cast<HighlightObject*>(make(1).get())->cornerMarks);

    auto note = make(5);
    auto* n = static_cast<AnnotationNote*>(note.get());
    EXPECT_EQ(n->title, QString::fromUtf8("便签"));
    EXPECT_EQ(n->rects, std::vector<QRect>{QRect(0, 0, 26, 26)});
    EXPECT_EQ(n->shapeType, 2);
    EXPECT_EQ(n->opacity, 100);
    EXPECT_EQ(n->popupWidth, 0);
    EXPECT_TRUE(n->canOpenPopup());
    EXPECT_TRUE(n->isDraggable());

    auto link = make(9);
    auto* l = static_cast<LinkObject*>(link.get());
    EXPECT_EQ(l->showType, 3);
    EXPECT_TRUE(l->getTargets().empty());

    auto free = make(15), box = make(16), callout = make(17);
    auto* f = static_cast<FreeTextObject*>(free.get());
    EXPECT_EQ(f->getTextColor(), 0xFF000000u);
    EXPECT_EQ(f->borderWidth, 100);
    EXPECT_EQ(f->borderStyle, 0);
    EXPECT_EQ(f->fontSize, 1100);
    EXPECT_EQ(f->bkColor, 0x00FFFFFFu);
    EXPECT_TRUE(f->tightFrame);
    EXPECT_EQ(f->boxHandles, 1);
    auto* b = static_cast<FreeTextObject*>(box.get());
    EXPECT_EQ(b->getTextColor(), 0xFFFF0000u);
    EXPECT_EQ(b->borderStyle, 1);
    EXPECT_EQ(b->anchorPosition, 0);
    // 512 is the code getAnchorPosition maps to the middle of the left side, so a new callout's
    // arrow starts there.
    EXPECT_EQ(static_cast<FreeTextObject*>(callout.get())->anchorPosition, 512);
}

TEST(NoteFactory, ColoursComeFromTheStoredMap)
{
    NoteAttributeMap m;
    NoteObject::AfectLaterAttributeGroup freeText;
    freeText.clrLine = QColor(1, 2, 3);
    freeText.clrText = QColor(4, 5, 6);
    freeText.iLineWidth = 9;
    m.insert("XOB_FREETEXT", freeText);
    m.insert("XOB_HIGHLIGHT", defaultAttributeGroup(1));
    ScopedAttributeMap scoped(m);
    // Yellow comes from the stored group; with an empty map the same type is red.
    EXPECT_EQ(make(1)->getColor(), 0xFFFFFF00u);
    auto f = make(15);
    EXPECT_EQ(f->getColor(), QColor(1, 2, 3).rgba());
    EXPECT_EQ(f->getTextColor(), QColor(4, 5, 6).rgba());
    EXPECT_EQ(make(2)->getColor(), 0xFFFF0000u); // absent: red
    EXPECT_EQ(make(9)->getColor(), 0u);          // links never take the map's colour
}

TEST(NoteUnits, ConversionsRoundLikeTheStoredGeometry)
{
    // At scale 9600 one view pixel is 75 page units: 7200 / 75 = 96.
    EXPECT_EQ(mapLengthToView(7200, 9600), 96);
    EXPECT_EQ(mapLengthToPage(-1, 9600), -75);
    struct Half {
        float v;
        int rounded;
    };
    // Halves go up towards positive infinity, as floor(v + 0.5) does: -2.5 gives -2, where
    // std::round would give -3 and shift negative coordinates.
    for (Half h : {Half{-2.5f, -2}, Half{2.5f, 3}, Half{-0.5f, 0}, Half{0.5f, 1}, Half{-1.5f, -1},
                   Half{-2.6f, -3}, Half{1.49f, 1}})
        EXPECT_EQ(noteRound(h.v), h.rounded) << h.v;
    // Single precision: 16777217 is not a float.
    EXPECT_EQ(mulDiv(16777217.0f, 1.0f, 1.0f), 16777216.0f);
    EXPECT_EQ(mapLengthToView(75, 9600), 1);
    EXPECT_EQ(mapRectToView(QRect(7200, -7200, 720, 75), 9600), QRect(96, -96, 10, 1));
    EXPECT_EQ(mapRectToPage(QRect(96, 1, 10, 0), 9600), QRect(7200, 75, 750, 0));
    EXPECT_EQ(scaleRectToView(QRect(0, 0, 7200, 7200), 19200), QRect(0, 0, 192, 192));
    // 1872 / 75 = 24.96 rounds to 25, and 25 x 75 is 1875: going to the view and back can move a
    // point by a few units.
    EXPECT_EQ(mapPointToView(QPoint(1872, 3744), 9600), QPoint(25, 50));
    EXPECT_EQ(mapPointToPage(QPoint(25, 50), 9600), QPoint(1875, 3750));
}

TEST(NoteClock, IdsAndClockText)
{
    std::set<std::string> ids;
    for (int i = 0; i < 200; ++i) {
        const std::string id = randomNoteId(16);
        ASSERT_EQ(id.size(), 16u);
        for (char c : id)
            ASSERT_TRUE(c >= 'A' && c <= 'Y') << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_EQ(randomNoteId(0), "");

    const QString text = QString::fromStdString(noteClockText());
    ASSERT_TRUE(QRegularExpression("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$")
                    .match(text).hasMatch()) << text.toStdString();
    // The clock is UTC whatever the suffix says.
    QDateTime utc = QDateTime::fromString(text.left(19), "yyyy-MM-dd hh:mm:ss");
    // fromString yields local time; this relabels the same digits as UTC without converting them,
    // so the comparison is not off by the local offset.
    utc.setTimeSpec(Qt::UTC);
    EXPECT_LE(std::llabs(utc.secsTo(QDateTime::currentDateTimeUtc())), 5);
}

TEST(NoteClock, SuffixIsTheLocalOffset)
{
    // A null array means TZ was unset, which differs from set but empty, and decides below between
    // unsetting and restoring.
    const QByteArray old = qgetenv("TZ");
    // POSIX counts TZ offsets westwards: CST-8 is eight hours ahead of UTC and EST5 five behind.
    // tzset makes the C library take up each change.
    qputenv("TZ", "CST-8");
    tzset();
    const std::string east = noteClockText();
    qputenv("TZ", "EST5");
    tzset();
    const std::string west = noteClockText();
    if (old.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", old);
    tzset();
    EXPECT_EQ(east.substr(19), " +0800");
    EXPECT_EQ(west.substr(19), " -0500");
}

TEST(AnnotationNoteModel, StickyNoteGeometry)
{
    auto o = make(5);
    auto* note = static_cast<AnnotationNote*>(o.get());
    note->setPosition(QPoint(1000, 5000));
    // The position is the icon's bottom-left corner with y growing downwards: the top is 5000 -
    // 1872 = 3128.
    EXPECT_EQ(note->rects, std::vector<QRect>{QRect(1000, 3128, 1872, 1872)});
    EXPECT_EQ(note->popupOffsetX, 1872);
    EXPECT_EQ(note->popupOffsetY, 1872);
    EXPECT_EQ(note->popupWidth, 301);
    EXPECT_EQ(note->popupHeight, 141);
    EXPECT_EQ(note->getPosition(), QPoint(1000, 5000));
    EXPECT_FALSE(note->outline.isEmpty());

    // The pop-up offsets change by the difference of the two origins, first minus second: 1872 +
    // 10 and 1872 + 20.
    note->moveBy(QRect(10, 20, 5, 5), QRect(0, 0, 5, 5));
    EXPECT_EQ(note->popupOffsetX, 1882);
    EXPECT_EQ(note->popupOffsetY, 1892);

    auto other = make(5);
    auto* n2 = static_cast<AnnotationNote*>(other.get());
    n2->setPosition(QPoint(1000, 5000));
    // The pop-up offsets differ by now, 1882 against 1872, so equality does not depend on them.
    EXPECT_TRUE(note->isEqual(n2));
    n2->setPosition(QPoint(1001, 5000));
    EXPECT_FALSE(note->isEqual(n2));
}

TEST(NoteObjectModel, TextSelectionFromAnEngineRecord)
{
    const char16_t text[] = u"第一行\r\nline";
    // Two runs of four 32-bit values follow the record header in one block; calloc leaves the
    // remaining fields zero.
    const size_t size = sizeof(DocoraRunRecord) + 8 * sizeof(int32_t);
    auto* rec = static_cast<DocoraRunRecord*>(std::calloc(1, size));
    rec->count = 2;
    rec->text = const_cast<docora_u16*>(text);
    // Left, top, right, bottom, with both ends inclusive: 399 - 100 + 1 = 300 wide. The second
    // run's right and bottom precede its left and top, and it becomes an empty rectangle at (50,
    // 60).
    const int32_t runs[8] = {100, 200, 399, 299, 50, 60, 40, 50}; // second run inverted
    std::memcpy(const_cast<int32_t*>(docora_run_rect(rec, 0)), runs, sizeof runs);
    auto o = make(1);
    o->updateDate = "old";
    o->setTextSelection(rec);
    // Freed before the checks, so the note must have copied the rectangles and not kept pointers
    // into the record.
    std::free(rec);
    EXPECT_EQ(o->description, QString::fromUtf16(text));
    EXPECT_EQ(o->rects, (std::vector<QRect>{QRect(100, 200, 300, 100), QRect(50, 60, 0, 0)}));
    EXPECT_NE(o->updateDate, "old");

    o->updateDate = "old";
    // A null record is ignored and does not count as an edit: the date stays.
    o->setTextSelection(nullptr);
    EXPECT_EQ(o->updateDate, "old");
    o->setTextRects({QRect(1, 2, 3, 4)});
    EXPECT_EQ(o->rects.size(), 1u);
    EXPECT_NE(o->updateDate, "old");
}

namespace {
// Counts deletions of a note to prove who deletes what.
struct CountedNote : BookMarkObject {
    // Inside deaths(deaths) the outer name is the member and the inner one the parameter. The
    // counter is not owned and must outlive the note.
    explicit CountedNote(int* deaths) : BookMarkObject(0), deaths(deaths) {}
    ~CountedNote() override { ++*deaths; }
    int* deaths;
};
} // namespace

TEST(NoteObjectLists, RemovingKeepsTheDocumentsLinksAndOwnershipHolds)
{
    int deaths = 0;
    {
        NoteObjectList list;
        auto* docLink = new CountedNote(&deaths);
        docLink->documentObject = true;
        auto* user = new CountedNote(&deaths);
        list.append(docLink);
        list.append(user);
        // False means remove without deleting: the user's note leaves the list and belongs to the
        // test, which deletes it below; the document's own link stays.
        EXPECT_TRUE(list.removeObjects(false));
        EXPECT_EQ(list.objects, QList<NoteObject*>{docLink});
        EXPECT_EQ(deaths, 0);
        delete user;
        EXPECT_EQ(deaths, 1);

        auto* twin = new CountedNote(&deaths);
        twin->id = docLink->id;
        // The match is by id, not by pointer: twin stands in for docLink, which leaves the list
        // alive even though removeObjects had spared it.
        EXPECT_TRUE(list.removeById(twin, false));
        EXPECT_TRUE(list.objects.isEmpty());
        // Nothing matches now, so the result is false and twin survives despite the request to
        // delete.
        EXPECT_FALSE(list.removeById(twin, true));
        list.append(docLink);
        // The deleted object is the listed docLink, not the twin passed in, so twin is still valid
        // for the append.
        EXPECT_TRUE(list.removeById(twin, true));
        EXPECT_EQ(deaths, 2);
        list.append(twin);
    }
    EXPECT_EQ(deaths, 3); // the owning list deletes what it holds
}
