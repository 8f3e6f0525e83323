// PageRender: the document's own links (web addresses, references, table-of-contents lines).
// Each page's links are asked of the engine the first time the pointer is over that page and
// kept for the life of the document binding. In the hand tool a press on a link follows it and
// the pointer shows a pointing hand over it.
#include "pageview/view/pagerender.h"

#include "pageview/layout/pageunits.h"

#include <docora.h>

#include <QDebug>
#include <cstdlib>
#include <cstring>

namespace {
// The page's links through engine entries 219 and 220; areas become top-down page units.
QVector<PageRender::PageLink> readPageLinks(void* doc, int page, const QSize& pageSize)
{
    QVector<PageRender::PageLink> links;
    const int count = doc ? docora_219(doc, page, nullptr) : 0;
    if (count <= 0)
        return links;
    const size_t bytes = size_t(count) * 8 + 16;
    auto* buf = static_cast<DocoraLinkBuf*>(std::calloc(1, bytes));
    if (!buf)
        return links;
    buf->count = count;
    const int filled = docora_219(doc, page, buf);
    for (int i = 0; i < filled; ++i) {
        const DocoraLinkRec* rec = buf->links[i];
        if (!rec || !rec->action || rec->areaCount <= 0 || !rec->areas)
            continue;
        PageRender::PageLink link;
        for (int a = 0; a < rec->areaCount; ++a) {
            const float* quad = rec->areas + a * 8;
            // Points 0 and 2 are opposite corners, y up from the page's bottom.
            const QRectF area(QPointF(quad[0], pageSize.height() - quad[1]),
                              QPointF(quad[4], pageSize.height() - quad[5]));
            link.areas.append(area.normalized().toRect());
        }
        const DocoraLinkAction* action = rec->action;
        if (action->kind == 0 && action->url) {
            link.url = QString::fromUtf8(action->url);
        } else if (action->kind == 1) {
            link.targetPage = action->page;
            link.targetX = action->x;
            link.targetY = action->y; // y up
        } else {
            continue;
        }
        links.append(link);
    }
    docora_220(buf);
    std::free(buf);
    return links;
}
} // namespace

const PageRender::PageLink* PageRender::linkAt(const QPoint& contentPoint)
{
    const int page = pageAt(contentPoint);
    if (page <= 0 || !m_doc.load())
        return nullptr;
    auto found = m_pageLinks.find(page);
    if (found == m_pageLinks.end())
        found = m_pageLinks.insert(page, readPageLinks(m_doc.load(), page, engineSize(page)));
    const QPoint point = toPageUnits(page, contentPoint);
    for (const PageLink& link : *found) {
        for (const QRect& area : link.areas)
            if (area.contains(point))
                return &link;
    }
    return nullptr;
}

bool PageRender::followLink(const PageLink& link)
{
    if (!link.url.isEmpty())
        return openLink(link.url);
    if (link.targetPage < 1 || link.targetPage > m_state.pageCount)
        return false;
    // The target point as percentages of its page, the form gotoPage takes.
    const QSize target = engineSize(link.targetPage);
    const double x = target.width() > 0 ? link.targetX * 100.0 / target.width() : 0;
    const double y =
        target.height() > 0 ? (target.height() - link.targetY) * 100.0 / target.height() : 0;
    qDebug().noquote() << "click: aim->" << link.targetPage << x << y;
    return gotoPage(link.targetPage, int(x), int(y), 0, true);
}
