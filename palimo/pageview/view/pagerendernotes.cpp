// PageRender: the annotations of the pages: painting them, the sticky-note pictures, and what
// link annotations ask of the view.
#include "pageview/view/pagerender.h"

#include "annotations/model/noteobject.h"

#include <QPainter>
#include <QUrl>

void PageRender::requestOpenAttachFile(int page, const QString& name)
{
    emit SIG_OpenAttachFile(name, page);
}

void PageRender::openExternalUrl(const QString& text)
{
    // Note files come from anywhere; their addresses get the same check as document links.
    openLink(QUrl::fromUserInput(text).toString());
}

namespace {

const char* const kNoteIconNames[] = {
    "circle",     "hook",      "annotation",  "fork",         "question_mark",
    "insert",     "key",       "new_section", "remark",       "section",
    "star",       "right_arrow", "right_pointer", "left_arrow", "left_pointer",
    "up_arrow",   "up_pointer", "down_arrow", "down_pointer"};

} // namespace

void paintNoteObjects(const std::vector<NoteObject*>& objects, QWidget* view, QPainter* painter,
                      const QPoint& offset, int scale, int rotation)
{
    std::vector<NoteObject*> curves, markers;
    auto paintOne = [&](NoteObject* o) {
        o->paint(view, painter, offset, scale, rotation);
        o->paintScale = scale;
    };
    for (NoteObject* o : objects) {
        if (!o)
            continue;
        if (o->type == 7)
            curves.push_back(o);
        else if (o->type == 8)
            markers.push_back(o);
        else
            paintOne(o);
    }
    // Strokes of one group overlap without darkening each other twice.
    for (const std::vector<NoteObject*>* group : {&curves, &markers}) {
        if (group->empty())
            continue;
        NoteObject* first = group->front();
        first->beginGroupPaint(painter, scale);
        for (NoteObject* o : *group)
            paintOne(o);
        first->endGroupPaint(painter);
    }
}

void PageRender::paintPageNotes(QPainter& painter, int page, const QPoint& offset,
                                const QRect& target)
{
    auto it = m_pageObjects.find(page);
    if (it == m_pageObjects.end() || it->second.empty() || !m_notesVisible)
        return;
    const int r = pageRotation(page);
    if (r < 1) {
        paintNoteObjects(it->second, this, &painter, offset, m_scale, r);
        return;
    }
    painter.save();
    const QPointF centre = QRectF(target).center();
    painter.translate(centre);
    painter.rotate(r);
    painter.translate(-centre);
    QPoint o = offset;
    if (r == 90 || r == 270) {
        const int d = (target.width() - target.height()) / 2;
        o += QPoint(d, -d);
    }
    paintNoteObjects(it->second, this, &painter, o, m_scale, r);
    painter.restore();
}

void PageRender::loadNoteIcons()
{
    m_noteIcons.clear();
    for (const char* name : kNoteIconNames)
        m_noteIcons.append(QPixmap(QStringLiteral(":/theme/light/note/%1.png").arg(QLatin1String(name))));
}

QPixmap PageRender::getNoteIcon(int index) const
{
    // A note file may hold any shape number; one outside the pictures gets none.
    if (index < 0 || index >= m_noteIcons.size())
        return QPixmap();
    return m_noteIcons[index];
}
