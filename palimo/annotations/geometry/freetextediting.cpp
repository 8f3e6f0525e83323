// Editing a free text in place: the page view's editor is placed over the box, the box grows
// with the text and stays inside the visible part of its page.
#include "annotations/model/noteunits.h"
#include "annotations/objects/freetextobject.h"
#include "pageview/view/pagerender.h"

#include <QTextEdit>
#include <QTextLayout>

#include <cmath>

namespace {

// In view pixels: taken off the box width before wrapping and added to the text height afterwards.
constexpr int kMargin = 30;
// In page units, unlike kMargin: 8000 / 7200 is about 1.1 inches.
constexpr int kMinimumWidth = 8000;

// Height of text laid out with font, wrapping anywhere, lineWidth pixels wide.
int textHeight(const QString& text, const QFont& font, int lineWidth)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A box narrower than kMargin would give a negative width, hence the lower limit of 1
        // pixel.
        line.setLineWidth(std::max(lineWidth, 1));
        height += line.height();
    }
    layout.endLayout();
    return int(std::ceil(height));
}

// Moves box inside area: right, left, bottom, top, in this order.
QRect pushInside(QRect box, const QRect& area)
{
    // The size never changes, so for a box larger than the area the later test wins and the left
    // and top edges stay inside. With an area of 0 to 99 and a box of 10 to 159, moveRight gives
    // -50 to 99, then moveLeft gives 0 to 149.
    if (box.right() > area.right())
        box.moveRight(area.right());
    if (box.left() < area.left())
        box.moveLeft(area.left());
    if (box.bottom() > area.bottom())
        box.moveBottom(area.bottom());
    if (box.top() < area.top())
        box.moveTop(area.top());
    return box;
}

QColor opaque(uint32_t argb)
{
    // Leaves out the alpha byte, so the text being edited is fully opaque.
    return QColor(qRed(argb), qGreen(argb), qBlue(argb));
}

} // namespace

void FreeTextObject::beginEdit(PageRender* view)
{
    if (!view)
        return;
    editing = true;
    QTextEdit* editor = view->getFreeTextEdit();
    editor->setFont(getFont(view->zoomPercent()));
    editor->setPlainText(description);
    layoutEditor(view);
    editor->setTextColor(opaque(textColor));
    editor->show();
    editor->setFocus();
}

void FreeTextObject::endEdit(PageRender* view)
{
    // Cleared before the check, so editing ends even without a view; the typed text is then not
    // copied back.
    editing = false;
    if (!view || !view->hasFreeTextEdit())
        return;
    QTextEdit* editor = view->getFreeTextEdit();
    // Once the editor is hidden, layoutEditor measures description instead, so the text has to be
    // stored there.
    description = editor->toPlainText();
    editor->hide();
}

void FreeTextObject::layoutEditor(PageRender* view)
{
    if (!view || !view->hasFreeTextEdit() || rects.empty())
        return;
    QTextEdit* editor = view->getFreeTextEdit();
    const int scale = view->scale();
    const QString text = editor->isVisible() ? editor->toPlainText() : description;
    // page counts from 1, the view's page index from 0.
    const QPoint pageOrigin = view->getPagePosition(page - 1, false);
    QRect box = mapRectToView(rects.front(), scale).translated(pageOrigin);
    const QFont font = getFont(view->zoomPercent());
    if (text.isEmpty() && std::abs(editor->currentFont().pointSizeF() - font.pointSizeF()) > 1)
        editor->setCurrentFont(font);
    const int b = mapLengthToView(borderWidth, scale);

    // The box only grows here: one 230 pixels wide wraps its text at 200, and text 95 high needs a
    // box of 125.
    const int needed = textHeight(text, font, box.width() - kMargin) + kMargin;
    if (box.height() < needed)
        box.setHeight(needed);
    box = pushInside(box, view->getVisiblePageRect(page - 1, false, false));

    // The editor sits inside the border and in scrolled coordinates; box itself stays unscrolled,
    // because it is mapped back to the page below.
    editor->setGeometry(box.adjusted(b, b, -b, -b).translated(-view->getScrollOffset()));
    editor->setWordWrapMode(QTextOption::WrapAnywhere);

    QRect stored = mapRectToPage(box.translated(-pageOrigin), scale);
    // Applied after the editor is placed, so the widening shows at the next layout.
    if (stored.width() < kMinimumWidth)
        stored.setWidth(kMinimumWidth);
    rects.front() = stored;
    // A null tip means the callout has no points yet. For a stored box at (10000, 5000) and 2001
    // high, the tip becomes (6500, 4000) and the knee (8500, 6000), both left of the box.
    if (type == 17 && ctrlPoints[0].isNull()) {
        ctrlPoints[0] = stored.topLeft() + QPoint(-3500, -1000);
        ctrlPoints[1] = QPoint(stored.left() - 1500, stored.center().y());
    }
    updateOutline();
}
