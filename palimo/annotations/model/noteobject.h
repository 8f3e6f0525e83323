// NoteObject: the root of the annotation classes. An annotation is a plain heap object (not a
// QObject) owned by whoever holds the pointer: the page view owns its document's objects, and
// the note reader hands every object it creates to its caller. Geometry is in page units
// (1/7200 inch, y down); view calls take the scale zoom percent x screen dpi (see noteunits.h).
// GUI thread only.
#pragma once

#include <QColor>
#include <QMetaType>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CMarkup;
class PageRender;
class QPainter;
class QWidget;
struct DocoraRunRecord;

class NoteObject {
public:
    // What the user chose for later objects of one type (the default-attribute map).
    struct AfectLaterAttributeGroup {
        QColor clrLine = QColor(Qt::red);
        QColor clrText = QColor(Qt::black);
        int iLineWidth = 1;
    };

    NoteObject(int type, uint32_t color);
    NoteObject(const NoteObject&) = delete;
    NoteObject& operator=(const NoteObject&) = delete;
    virtual ~NoteObject();

    // ---- state and identity ----
    // 1 when viewRect (viewport pixels) contains the bounds mapped to the view and moved by the
    // page rectangle's top-left, 2 when it intersects them, else 0.
    virtual int hitTestRect(const QRect& viewRect, const QRect& pageRect, int scale);
    virtual bool isClickable() const { return true; }
    virtual bool canOpenPopup() const { return false; }
    virtual bool isDraggable() const { return false; }
    virtual uint32_t getColor() const { return color; }
    virtual uint32_t getTextColor() const { return 0xFF000000u; }
    virtual void setTextColor(uint32_t) {}
    virtual void setColor(uint32_t c) { color = c; }
    // What a press on the object does in view (links open their target).
    virtual void activate(PageRender* view);

    // ---- geometry and hit testing (page units) ----
    // Whether path overlaps the outline; false without rectangles or with an empty outline.
    virtual bool intersectsPath(const QPainterPath& path);
    // Hit code: 0 miss, 1 hit, 3 move, 1 + 4..512 a resize zone, 1026/2050/4098 callout points.
    virtual int containsPoint(const QPoint& p);
    // Rebuilds the outline cache from the geometry.
    virtual void buildOutline();
    // Bounds of the outline (built when empty); null without rectangles.
    virtual QRect boundingRect();
    virtual void updateOutline() { buildOutline(); }

    // ---- painting (offset: view pixel position of the page's top-left) ----
    virtual void beginGroupPaint(QPainter* painter, int scale);
    virtual void endGroupPaint(QPainter* painter);
    virtual void paint(QWidget* view, QPainter* painter, const QPoint& offset, int scale,
                       int rotation);

    // ---- in-place text editing (free text) ----
    virtual void beginEdit(PageRender*) {}
    virtual void endEdit(PageRender*) {}
    virtual void layoutEditor(PageRender*) {}
    virtual void resetAnchor() {}

    // ---- note XML; each call starts and ends on the object's "Item" ----
    virtual void readPoints(CMarkup& xml);
    virtual void readXml(CMarkup& xml);
    virtual void writeXml(CMarkup& xml);
    virtual void writeAttributes(CMarkup& xml);
    virtual void writePoints(CMarkup& xml);

    // The sticky note's pop-up follows its icon.
    virtual void moveBy(const QRect& newRect, const QRect& oldRect);

    // ---- non-virtual ----
    QString getTypeText() const;
    void touchUpdateDate();
    void setTextRects(const std::vector<QRect>& r);
    // Takes the engine's text-run record (text and one rectangle per run); null is ignored.
    void setTextSelection(const DocoraRunRecord* record);
    // Handle under (x, y) (view pixels relative to the page): 0..7 clockwise from top-left, 8
    // inside, -1 none.
    int hitTestHandle(int x, int y, float scale);
    // Resizes or moves the first rectangle by handle; refused when bounds is not empty and does
    // not contain the result.
    void resizeByHandle(int handle, int dx, int dy, const QRect& bounds);

    // Shared steps of the XML readers and writers.
    void readItemAttributes(CMarkup& xml);
    // Page, author, id and colour, under the attribute names of the current or the older form.
    void readOwnerAttributes(CMarkup& xml, const char* pageName, const char* authorName);
    void readItemRects(CMarkup& xml);
    void writeItemRects(CMarkup& xml);
    void writeCommonAttributes(CMarkup& xml);
    // The colour attribute's value: hexadecimal, red and blue exchanged for embedded objects,
    // alpha forced opaque.
    uint32_t colorFromText(const std::string& text) const;

    uint32_t color;
    int type;
    int page = 0;
    std::string date;
    std::string updateDate;
    QString title;
    QString description;
    std::string author; // UTF-8
    std::string id;
    std::string password; // the note file's, UTF-8; only deciphers the description
    std::vector<QRect> rects;
    QPainterPath outline;
    std::vector<QPointF> points;
    bool selected = false;
    bool keep = true;
    bool embeddedSource = false;
    int paintScale = 100;
    bool tightFrame = false;
    int boxHandles = 0;
    bool documentObject = false;
    // A press selects the object; links are activated instead.
    bool selectable = true;
};

// Signals carry annotations as plain pointers.
Q_DECLARE_METATYPE(NoteObject*)
