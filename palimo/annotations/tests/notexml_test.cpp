// The note XML: the writer's exact output for every persisted type, what a round trip keeps and
// loses, the reader's older forms and edge cases, protected text through the real engine
// entries, and damaged files.
#include "annotations/model/notefactory.h"
#include "annotations/model/notetypes.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/objects/curveobjects.h"
#include "annotations/objects/freetextobject.h"
#include "annotations/objects/linkobject.h"
#include "annotations/objects/shapeobjects.h"
#include "annotations/objects/textmarkobjects.h"
#include "annotations/xml/notetextcodec.h"
#include "annotations/xml/notexml.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

namespace {

// Objects read back, deleted with the reader's result.
struct ReadBack {
    // Owns the objects. byPage refers to the same ones grouped by page, so nothing may be deleted
    // through it.
    std::vector<NoteObject*> all;
    std::map<int, PageNotes> byPage;
    std::map<int, int> rotations;
    ~ReadBack() { qDeleteAll(all); }
    NoteObject* at(size_t i) const { return i < all.size() ? all[i] : nullptr; }
};

// Drops the reader's result, which tells whether the text was whole; the test of damaged files
// calls readNotesXml itself to get it. rotations goes in as well as out.
void read(const std::string& xml, ReadBack& out, bool embedded = false)
{
    readNotesXml(xml.data(), int(xml.size()), out.all, out.byPage, out.rotations, embedded);
}

// Copies the writer's buffer and frees it, since the caller owns it. A null buffer counts as a
// failure but the test goes on, so the string is then left empty.
std::string write(const std::vector<NoteObject*>& objects)
{
    int length = -1;
    char* buffer = writeNotesXml(objects, &length);
    EXPECT_NE(buffer, nullptr);
    std::string text(buffer ? buffer : "", buffer ? size_t(length) : 0);
    std::free(buffer);
    return text;
}

// The password test searches for exactly this bare NoteItems tag and replaces its 11 characters,
// so a change to the tag must be made there too.
std::string doc(const std::string& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Package><Note-Package><NoteItems>" +
           items + "</NoteItems></Note-Package></Package>";
}

// One object of every persisted type with fixed identity, dates and geometry.
std::vector<std::unique_ptr<NoteObject>> everyType()
{
    std::vector<std::unique_ptr<NoteObject>> out;
    // The tests index by position in this list: 4 is the line, 5 the note, 8 the link and 11 the
    // free text of type 15. Adding or moving a type shifts them and changes the golden file.
    const int types[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 15, 16, 17, 18};
    int n = 0;
    for (int type : types) {
        std::unique_ptr<NoteObject> o(createNoteObject(type));
        o->id = "ID" + std::to_string(type);
        // Pages run 1, 2, 3, 1 and so on, so the 15 objects fall on three pages and byPage has
        // three entries after reading.
        o->page = 1 + n % 3;
        o->date = "2024-05-06 07:08:09 +0800";
        o->updateDate = "2024-05-07 01:02:03 +0800";
        o->color = 0xFF112233u;
        o->author = "作者";
        // Objects at odd positions get a null description, so the output covers both a text and
        // none.
        o->description = n % 2 ? QString() : QString::fromUtf8("文字 %1").arg(type);
        o->title = type == 5 ? QString::fromUtf8("便签") : QString();
        o->rects = {QRect(100 * n, 200, 300, 40)};
        // Fractions of both signs show how coordinates become integers: 10.9 is read back as 10
        // and -30.7 as -30, so they are cut toward zero, neither rounded nor floored.
        if (type == 4 || type == 7 || type == 8)
            o->points = {QPointF(10.9, 20.2), QPointF(-30.7, 40)};
        if (auto* f = dynamic_cast<FreeTextObject*>(o.get())) {
            f->ctrlPoints[0] = QPoint(1, 2);
            f->ctrlPoints[1] = QPoint(3, 4);
            f->bkColor = 0x80FFFFFFu;
        }
        if (auto* l = dynamic_cast<LinkObject*>(o.get())) {
            LinkTarget t;
            t.ID = 7;
            // The damage test cuts the output at Type="PageLink" to end inside this target, so the
            // word must not appear in an earlier item.
            t.Type = "PageLink";
            t.Aim = "2:10:20:100";
            t.Text = "to page 2";
            l->addTarget(t);
            l->linkViewType = 2;
            l->hoverColor = 255;
        }
        out.emplace_back(std::move(o));
        ++n;
    }
    return out;
}

std::vector<NoteObject*> raw(const std::vector<std::unique_ptr<NoteObject>>& v)
{
    std::vector<NoteObject*> out;
    for (const auto& o : v)
        out.push_back(o.get());
    return out;
}

// An unreadable file gives an empty string. The writer's text holds at least the XML declaration,
// so the comparison then fails instead of passing by accident.
std::string golden()
{
    QFile f(QStringLiteral(PALIMO_SOURCE_DIR "/palimo/annotations/tests/golden-every-type.xml"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

} // namespace

TEST(NoteXmlWriter, EveryPersistedTypeMatchesTheGoldenFile)
{
    const auto objects = everyType();
    const std::string text = write(raw(objects));
    if (text != golden()) {
        QFile out(QDir::tempPath() + "/golden-every-type.actual.xml");
        out.open(QIODevice::WriteOnly);
        out.write(text.data(), qint64(text.size()));
    }
    EXPECT_EQ(text, golden()) << "actual output in the temporary folder";
}

TEST(NoteXmlWriter, NothingKeptGivesAnEmptyNoteItems)
{
    std::unique_ptr<NoteObject> link(createNoteObject(9));
    link->keep = false;
    const std::string text = write({link.get()});
    EXPECT_NE(text.find("<NoteItems Unit=\"PointsM\" IsImport=\"False\" ReadOnly=\"False\" "
                        "TextEncode1=\"Unicode\" Author=\"Default\""),
              std::string::npos)
        << text;
    // The opening NoteItems tag does not match this search, because Note follows its bracket.
    EXPECT_EQ(text.find("<Item"), std::string::npos);
    // rfind from position 0 can match only at the very start, so nothing may stand before the
    // declaration.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u);
    EXPECT_EQ(write({}).find("<Item"), std::string::npos);
}

TEST(NoteXmlRoundTrip, KeepsWhatTheFileHoldsAndLosesTheRest)
{
    const auto objects = everyType();
    // The values set here differ from what a new object has. Line width, pen style, popup width
    // and text colour must be lost, while the note's position, opacity and shape type must
    // survive.
    auto* line = static_cast<LineObject*>(objects[4].get());
    line->width = 55;
    line->penStyle = 3;
    auto* note = static_cast<AnnotationNote*>(objects[5].get());
    note->setPosition(QPoint(1000, 5000));
    note->popupWidth = 500;
    note->opacity = 40;
    note->shapeType = 7;
    static_cast<FreeTextObject*>(objects[11].get())->textColor = 0xFF00FF00u;
    objects[1]->color = 0x00ABCDEFu; // alpha comes back opaque

    ReadBack back;
    read(write(raw(objects)), back);
    // Has to stop the test on failure: at() gives null past the end and the loop dereferences it.
    ASSERT_EQ(back.all.size(), objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
        const NoteObject* a = objects[i].get();
        const NoteObject* b = back.at(i);
        SCOPED_TRACE(a->type);
        EXPECT_EQ(b->type, a->type);
        EXPECT_EQ(b->id, a->id);
        EXPECT_EQ(b->page, a->page);
        EXPECT_EQ(b->date, a->date);
        EXPECT_EQ(b->updateDate, a->type == 9 ? a->date : a->updateDate); // links keep no UpdateDate
        EXPECT_EQ(b->getColor(), a->getColor() | 0xFF000000u);
        EXPECT_EQ(b->author, a->author);
        EXPECT_EQ(b->description, a->description);
        EXPECT_EQ(b->title, a->title);
        EXPECT_EQ(b->rects, a->rects);
        // Free texts are left out because their PT elements are read into ctrlPoints, which are
        // checked further down.
        if (!dynamic_cast<const FreeTextObject*>(a) && a->type != 9) {
            ASSERT_EQ(b->points.size(), a->points.size());
            for (size_t k = 0; k < a->points.size(); ++k)
                EXPECT_EQ(b->points[k], QPointF(int(a->points[k].x()), int(a->points[k].y())));
        }
    }
    auto* line2 = static_cast<LineObject*>(back.at(4));
    EXPECT_EQ(line2->width, 1);    // the factory's, not the file's
    EXPECT_EQ(line2->penStyle, 1);
    auto* note2 = static_cast<AnnotationNote*>(back.at(5));
    EXPECT_EQ(note2->popupWidth, 301);
    EXPECT_EQ(note2->opacity, 40);
    EXPECT_EQ(note2->shapeType, 7);
    EXPECT_EQ(note2->getPosition(), QPoint(1000, 5000));
    auto* free2 = static_cast<FreeTextObject*>(back.at(11));
    EXPECT_EQ(free2->getTextColor(), 0xFF000000u);
    EXPECT_EQ(free2->ctrlPoints[1], QPoint(3, 4));
    EXPECT_EQ(free2->bkColor, 0x80FFFFFFu);
    auto* link2 = static_cast<LinkObject*>(back.at(8));
    ASSERT_EQ(link2->getTargets().size(), 1u);
    EXPECT_EQ(link2->getTargets()[0].Aim, "2:10:20:100");
    EXPECT_EQ(link2->getTargets()[0].ID, 7);
    EXPECT_EQ(link2->linkViewType, 2);
    EXPECT_EQ(link2->hoverColor, 255u);
    // Groups are keyed by the page number as written, from 1, and keep the file's order, so object
    // 0 comes first on page 1.
    EXPECT_EQ(back.byPage.size(), 3u);
    EXPECT_EQ(back.byPage[2].page, 2);
    EXPECT_EQ(back.byPage[1].objects.front(), back.at(0));
}

TEST(NoteXmlRoundTrip, ChineseAndEmojiTextThroughTheEngine)
{
    std::unique_ptr<NoteObject> o(createNoteObject(5));
    // The emoji needs a surrogate pair in UTF-16 and four bytes in UTF-8. The line break is a
    // second risk, as XML turns a raw one inside an attribute into a space.
    o->description = QString::fromUtf8("中文批注 😀 end\nsecond line");
    o->title = QString::fromUtf8("标题");
    o->author = "作者😀";
    const std::string text = write({o.get()});
    EXPECT_EQ(text.find("中文"), std::string::npos); // stored in the protected form
    ReadBack back;
    read(text, back);
    ASSERT_EQ(back.all.size(), 1u);
    EXPECT_EQ(back.at(0)->description, o->description);
    EXPECT_EQ(back.at(0)->title, o->title);
    EXPECT_EQ(back.at(0)->author, o->author);

    // Plain UTF-8 (a hand-written file) reads too.
    ReadBack plain;
    read(doc("<Item Type=\"Note\" Page=\"1\" DescText=\"手写\" Author=\"某人\"><RC l=\"0\" "
             "t=\"0\" r=\"9\" b=\"9\"/></Item>"),
         plain);
    ASSERT_EQ(plain.all.size(), 1u);
    EXPECT_EQ(plain.at(0)->description, QString::fromUtf8("手写"));
    EXPECT_EQ(plain.at(0)->author, "某人");
}

TEST(NoteXmlReader, OlderFormsAndSectionOrder)
{
    const std::string item = "<Item Type=\"Highlight\" Page=\"2\" id=\"X\"/>";
    // In this form the author stands on note-set and passes to the item, and an item nested in a
    // link is a target, not a note. Of several desc or text elements the last that is not empty
    // wins: a, b and an empty one give b. The closing Note item gives no object, so the legacy
    // part alone counts 1.
    const std::string legacy =
        "<notes-set><note-set Author=\"旧作者\"><item type=\"Link\" show-type=\"1\" "
        "line-style=\"2\" page=\"3\" id=\"L1\" Color=\"0000ff\"><desc></desc><desc>说明</desc>"
        "<RC l=\"1\" t=\"2\" r=\"10\" b=\"20\"/><item type=\"UrlLink\" sub-type=\"s\" "
        "aim=\"https://example.org\" id=\"4\"><text>a</text><text>b</text><text></text>"
        "<title>t</title></item><mouseover type=\"3\" color=\"12\"/></item>"
        "<item type=\"Note\" page=\"1\"/></note-set></notes-set>";
    struct Case {
        const char* name;
        std::string xml;
        size_t objects;
        bool legacyLink;
    };
    // A count of 2 is the highlight plus the legacy link, which is then the last object. A count
    // of 1 without legacyLink is the highlight alone.
    const Case cases[] = {
        {"root without Package", "<Note-Package><NoteItems>" + item + "</NoteItems></Note-Package>", 1,
         false},
        {"legacy after Note-Package",
         "<Package><Note-Package><NoteItems>" + item + "</NoteItems></Note-Package>" + legacy +
             "</Package>",
         2, true},
        {"legacy before Note-Package is not seen",
         "<Package>" + legacy + "<Note-Package><NoteItems>" + item +
             "</NoteItems></Note-Package></Package>",
         1, false},
        {"legacy alone", legacy, 1, true},
        {"not XML", "<Package><Note-Package>", 0, false},
        {"empty", "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadBack back;
        read(c.xml, back);
        ASSERT_EQ(back.all.size(), c.objects);
        if (!c.legacyLink)
            continue;
        auto* link = static_cast<LinkObject*>(back.all.back());
        EXPECT_EQ(link->type, 9);
        EXPECT_EQ(link->author, "旧作者");
        EXPECT_EQ(link->showType, 1);
        EXPECT_EQ(link->lineStyle, 2);
        EXPECT_EQ(link->page, 3);
        EXPECT_EQ(link->id, "L1");
        EXPECT_EQ(link->getColor(), 0xFF0000FFu);
        EXPECT_EQ(link->description, QString::fromUtf8("说明"));
        // r and b are inclusive edges: the width is 10 - 1 + 1 = 10 and the height 20 - 2 + 1 =
        // 19.
        EXPECT_EQ(link->rects, std::vector<QRect>{QRect(1, 2, 10, 19)});
        ASSERT_EQ(link->getTargets().size(), 1u);
        const LinkTarget& t = link->getTargets()[0];
        EXPECT_EQ(t.Type, "UrlLink");
        EXPECT_EQ(t.SubType, "s");
        EXPECT_EQ(t.Aim, "https://example.org");
        EXPECT_EQ(t.ID, 4);
        EXPECT_EQ(t.Text, "b");
        EXPECT_EQ(t.Title, "t");
        EXPECT_EQ(link->linkViewType, 3);
        EXPECT_EQ(link->hoverColor, 12u);
        EXPECT_EQ(back.byPage[3].objects.size(), 1u);
    }
}

TEST(NoteXmlReader, ItemEdgeCases)
{
    ReadBack back;
    read(doc(
             // points only: rectangles from pairs (the unpaired last adds none), all points kept
             "<Item Type=\"Line\" Page=\"1\"><PT x=\"10\" y=\"20\"/><PT x=\"5\" y=\"40\"/>"
             "<PT x=\"7\" y=\"8\"/></Item>"
             // a note with a rectangle and no Opacity
             "<Item Type=\"Note\" Page=\"1\" ShapeType=\"4\"><RC l=\"100\" t=\"200\" r=\"1971\" "
             "b=\"2071\"/></Item>"
             // a note with a point only
             "<Item Type=\"Note\" Page=\"1\" Opacity=\"5\"><PT x=\"1000\" y=\"5000\"/></Item>"
             // unknown and classless types are skipped
             "<Item Type=\"Text\"/><Item Type=\"note\"/><Item/>"
             "<Item Type=\"Highlight\" Color=\"00ff0000\" Time=\"T\" Page=\"x12\"/>"
             "<Item Type=\"FreeText\" BorderColor=\"ff00ff00\" Color=\"\" FontSize=\"\" "
             "Anchor=\"16\"><PT x=\"1\" y=\"2\"/></Item>"),
         back);
    // Eight items go in and five come out. Text, the lower-case note and the item without a type
    // give no object, and the items after them are still read.
    ASSERT_EQ(back.all.size(), 5u);
    NoteObject* line = back.at(0);
    // Left 10, top 20 and height 40 - 20 + 1 = 21 come from the first two points. The second lies
    // left of the first, so the width would be 5 - 10 + 1 = -4 and comes out as 0.
    EXPECT_EQ(line->rects, std::vector<QRect>{QRect(10, 20, 0, 21)});
    EXPECT_EQ(line->points.size(), 3u);

    auto* note = static_cast<AnnotationNote*>(back.at(1));
    EXPECT_EQ(note->opacity, 0);
    EXPECT_EQ(note->shapeType, 4);
    // The position is the lower left corner. The rectangle is 2071 - 200 + 1 = 1872 high, so y is
    // 200 + 1872 = 2072; it is as wide as high, and the popup offset equals that width.
    EXPECT_EQ(note->getPosition(), QPoint(100, 2072));
    EXPECT_EQ(note->popupOffsetX, 1872);

    auto* pointNote = static_cast<AnnotationNote*>(back.at(2));
    // The single point is taken as the lower left corner of a square of 1872, so the top is 5000 -
    // 1872 = 3128. The item's Opacity of 5 is not taken over.
    EXPECT_EQ(pointNote->rects, std::vector<QRect>{QRect(1000, 3128, 1872, 1872)});
    EXPECT_EQ(pointNote->opacity, 100);
    EXPECT_EQ(pointNote->shapeType, 2);

    NoteObject* mark = back.at(3);
    // Alpha 00 in the file comes back opaque, Time alone fills both dates, and a page that is not
    // a number gives 0.
    EXPECT_EQ(mark->getColor(), 0xFFFF0000u);
    EXPECT_EQ(mark->date, "T");
    EXPECT_EQ(mark->updateDate, "T");
    EXPECT_EQ(mark->page, 0);
    EXPECT_EQ(mark->id, "");

    auto* free = static_cast<FreeTextObject*>(back.at(4));
    // The colour comes from BorderColor and the empty Color does not disturb it. An empty FontSize
    // gives 1100, not 0.
    EXPECT_EQ(free->getColor(), 0xFF00FF00u);
    EXPECT_EQ(free->fontSize, 1100);
    EXPECT_EQ(free->anchorPosition, 16);
    EXPECT_EQ(free->ctrlPoints[0], QPoint(1, 2));
    EXPECT_EQ(free->ctrlPoints[1], QPoint(0, 0));

    ReadBack embedded;
    // An embedded source has red and blue the other way round: 00ff0000 gives FF0000FF here, but
    // gave FFFF0000 above.
    read(doc("<Item Type=\"Highlight\" Color=\"00ff0000\"/>"), embedded, true);
    ASSERT_EQ(embedded.all.size(), 1u);
    EXPECT_EQ(embedded.at(0)->getColor(), 0xFF0000FFu);
    EXPECT_TRUE(embedded.at(0)->embeddedSource);
}

TEST(NoteXmlReader, DocumentLinksAreNotWrittenAndPasswordsStayInside)
{
    std::unique_ptr<NoteObject> docLink(createNoteObject(9));
    docLink->keep = false;
    docLink->documentObject = true;
    std::unique_ptr<NoteObject> note(createNoteObject(5));
    note->password = "secret-pass";
    const std::string text = write({docLink.get(), note.get()});
    EXPECT_EQ(text.find("Type=\"Link\""), std::string::npos);
    EXPECT_EQ(text.find("secret-pass"), std::string::npos);
    EXPECT_EQ(text.find("Password"), std::string::npos);

    ReadBack back;
    // 11 is the length of the bare NoteItems tag. The new text opens it with a password and adds
    // one item, and the closing tag from doc still ends it. The password passes to the item.
    read(doc("").replace(doc("").find("<NoteItems>"), 11,
                         "<NoteItems Password=\"pw\"><Item Type=\"Note\" DescText=\"加密\"/>"),
         back);
    ASSERT_EQ(back.all.size(), 1u);
    EXPECT_EQ(back.at(0)->password, "pw");
    EXPECT_EQ(back.at(0)->description, QString::fromUtf8("加密"));
}

TEST(NoteXmlReader, PageRotations)
{
    ReadBack back;
    // Keys count from 0 while Page in the file counts from 1, so Page 2 sets key 1. Page 9 has no
    // key here and must not add one.
    back.rotations = {{0, 0}, {1, 0}, {2, 0}};
    // The remaining entries must leave the zeros alone: a Rotate that is no number or too large
    // for an int, a missing Page, and the smallest int as Page, where subtracting 1 would
    // overflow.
    read("<Package><Note-Package/><View-Profile><PageRotate Page=\"2\" Rotate=\"90\"/>"
         "<PageRotate Page=\"3\" Rotate=\"x\"/><PageRotate Page=\"9\" Rotate=\"180\"/>"
         "<PageRotate Page=\"1\" Rotate=\"99999999999\"/><PageRotate Page=\"-2147483648\" "
         "Rotate=\"1\"/><PageRotate Rotate=\"1\"/></View-Profile></Package>",
         back);
    EXPECT_EQ(back.rotations, (std::map<int, int>{{0, 0}, {1, 90}, {2, 0}}));
}

TEST(NoteXmlReader, DamagedFilesGiveTheWholeItemsBeforeTheDamage)
{
    const auto objects = everyType();
    const std::string good = write(raw(objects));
    // Items of the list follow a line break and three tabs, a pattern that a link's targets do not
    // match. Adding 4 skips those characters and lands on the opening bracket. n counts from 0 and
    // must name an existing item, as a failed search is not checked.
    const auto itemStart = [&](size_t n) { // of the n-th item, not counting a link's targets
        size_t at = 0;
        for (size_t i = 0; i <= n; ++i)
            at = good.find("\n\t\t\t<Item ", i == 0 ? 0 : at + 1);
        return at + 4;
    };
    std::string flipped = good;
    // Replaces the first four characters of the item at index 11 with control characters that XML
    // does not allow, leaving the 11 items before it intact.
    flipped.replace(itemStart(11), 4, "\x01\x02\x03\x04");
    struct Case {
        const char* what;
        std::string text;
        bool whole;
        size_t items;
    };
    // An item counts only once it is complete. The link has index 8, so a cut inside its target
    // leaves the 8 items before it and no half-read link. Losing just the outer closing tags keeps
    // all items, yet the result is still false.
    const Case cases[] = {
        {"whole", good, true, objects.size()},
        {"last closing tags lost", good.substr(0, good.rfind("</NoteItems>")), false,
         objects.size()},
        {"cut inside the tenth item", good.substr(0, itemStart(9) + 40), false, 9},
        {"cut inside a link's target", good.substr(0, good.find("Type=\"PageLink\"")), false,
         size_t(std::find_if(objects.begin(), objects.end(),
                             [](const auto& o) { return o->type == XOB_LINK; }) -
                objects.begin())},
        {"four bytes flipped at the twelfth item", flipped, false, 11},
        {"not XML at all", "\x89PNG garbage", false, 0},
        {"white space only", " \n\t ", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadBack back;
        EXPECT_EQ(readNotesXml(c.text.data(), int(c.text.size()), back.all, back.byPage,
                               back.rotations, false),
                  c.whole);
        ASSERT_EQ(back.all.size(), c.items);
        for (size_t i = 0; i < c.items; ++i)
            EXPECT_EQ(back.all[i]->id, objects[i]->id);
    }
}

TEST(NoteXmlReader, DamagedFilesNeverEndTheProgram)
{
    const auto objects = everyType();
    const std::string good = write(raw(objects));
    // The fixed seed gives the same 400 texts on each run, so a failing round can be repeated.
    // Adding or moving an rng call changes them.
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
        std::string bad = good;
        const int edits = 1 + int(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            // The text must not be empty here, since a remainder by 0 is undefined; the refill
            // below sees to that after each edit.
            const size_t at = rng() % bad.size();
            switch (rng() % 4) {
            case 0: bad[at] = char(rng()); break;
            case 1: bad.erase(at, 1 + rng() % 16); break;
            case 2: bad.insert(at, 1, "<>\"=/&\xff\xfe"[rng() % 8]); break;
            default: bad.resize(at); break;
            }
            if (bad.empty())
                bad = "<";
        }
        ReadBack back;
        read(bad, back, round % 2 == 0);
        for (NoteObject* o : back.all) {
            ASSERT_NE(o, nullptr);
            // The value does not matter; the call makes sure that geometry read from damaged text
            // can be worked with.
            o->boundingRect();
        }
    }
    // Protected text that is not the engine's, and bad UTF-8 or UTF-16, decode without failing.
    EXPECT_EQ(decodeNoteText("~u16~!!!!"), u"~u16~!!!!");
    EXPECT_EQ(wideToUtf8(std::u16string(1, char16_t(0xDC00))).empty(), false);
    EXPECT_EQ(utf8ToWide("\xC3"), u"\uFFFD");
    // The length is given because the constructor without one would already stop at the NUL. Here
    // the conversion itself must stop there.
    EXPECT_EQ(wstringToUtf8(std::u16string(u"ab\0cd", 5)), "ab");
    EXPECT_EQ(utf8ToWstring("中"), u"中");
}
