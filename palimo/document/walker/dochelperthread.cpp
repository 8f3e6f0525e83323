/*
 * Walks a document on a worker thread to collect its links and word counts. For each page, run
 * feeds the text to countPageText and then lets walkLinks turn the engine's link records into
 * objects through linkFromRecord. The counts travel with the finished signal, while the links wait
 * in m_links, which has no lock and so must not be touched from outside before that signal.
 */
#include "document/walker/dochelperthread.h"

#include "annotations/objects/linkobject.h"
#include "foundation/files/engineopen.h"

#include <docora.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {
constexpr int kTextUnits = 0x200000;
// The walker's own document needs no predrawing or note loading: bit 0 only.
constexpr uint32_t kWalkerOpenFlags = 1;
} // namespace

DocHelperThread::DocHelperThread(const QString& path, QObject* parent)
    : QThread(parent), m_filePath(path) {
    // The type must be registered before finished can carry it to another thread through a queued
    // connection.
    wordCountInfoMetaTypeId();
}

DocHelperThread::~DocHelperThread() {
    requestInterruption();
    // Waiting comes before the deletion, because run may still be appending to m_links.
    wait();
    qDeleteAll(m_links);
}

QList<NoteObject*> DocHelperThread::takeLinks() {
    QList<NoteObject*> links;
    links.swap(m_links);
    return links;
}

void DocHelperThread::run() {
    // One buffer of 2,097,152 units (4 MiB) serves each page in turn, and the clamp below keeps
    // the count inside it.
    std::vector<char16_t> text(kTextUnits);
    const EngineOpen opened = openEngineDocument(m_filePath, kWalkerOpenFlags);
    if (opened.document) {
        const int pages = docora_9(opened.document);
        for (int page = 1; page <= pages && !isInterruptionRequested(); ++page) {
            const int units = docora_17(opened.document, page, text.data(), kTextUnits);
            if (units > 0)
                m_counts += countPageText(text.data(), std::min(units, kTextUnits));
            walkLinks(opened.document, page);
        }
    }
    closeEngineOpen(opened);
    emit finished(m_counts);
}

void DocHelperThread::walkLinks(void* document, int page) {
    if (isInterruptionRequested())
        return;
    // The first call, without a buffer, only asks for the number of links; the second fills the
    // records in.
    const int count = docora_219(document, page, nullptr);
    if (count <= 0)
        return;
    // Eight bytes per link pointer plus 16 ahead of them: 3 links take 40 bytes. Zero filling
    // makes an entry the engine leaves alone read as null, which the loop skips.
    auto* buffer = static_cast<DocoraLinkBuf*>(std::calloc(1, size_t(count) * 8 + 16));
    if (!buffer)
        return;
    buffer->count = count;
    const int filled = docora_219(document, page, buffer);
    int size[2] = {0, 0};
    docora_36(document, page, size, 0);
    for (int i = 0; i < filled && !isInterruptionRequested(); ++i) {
        if (!buffer->links[i])
            continue;
        if (LinkObject* link = linkFromRecord(*buffer->links[i], page, size[0], size[1]))
            m_links.append(link);
    }
    // Also reached after an interruption. The links survive the release because linkFromRecord
    // copies the texts and numbers it needs.
    docora_220(buffer);
    std::free(buffer);
}

LinkObject* DocHelperThread::linkFromRecord(const DocoraLinkRec& record, int page, int width,
                                            int height) {
    if (record.kind != 1 || !record.action)
        return nullptr;
    const uint32_t colour = (uint32_t(record.red) << 16) | (uint32_t(record.green) << 8) |
                            uint32_t(record.blue);
    auto* link = new LinkObject(colour);
    link->selectable = false; // a press follows it
    link->page = page;
    for (int i = 0; i < record.areaCount && record.areas; ++i) {
        // Eight floats per area, of which two opposite corners are used. The y axis is flipped: on
        // a page 800 high, corners (100,700) and (160,680) give dy = -20, top 120 - 20 = 100 and
        // size 60 x 20. Swapped corners give the same rectangle.
        const float* area = record.areas + 8 * i;
        const float x1 = area[0], y1 = area[1], x2 = area[4], y2 = area[5];
        const int dx = int(x2 - x1);
        const int dy = int(y2 - y1);
        link->rects.push_back(QRect(int(x1) + std::min(dx, 0),
                                    int(height - y1 - dy) + std::min(dy, 0), std::abs(dx),
                                    std::abs(dy)));
    }
    LinkTarget target;
    if (record.title)
        target.Title = QString::fromUtf16(record.title);
    const DocoraLinkAction& action = *record.action;
    if (action.kind == 0) {
        target.Type = QStringLiteral("UrlLink");
        target.Aim = QString::fromUtf8(action.url ? action.url : "");
    } else if (action.kind == 1) {
        target.Type = QStringLiteral("PageLink");
        target.page = action.page;
        // Positions become percentages, y measured from the top: y 600 on a height of 800 gives
        // 25. An empty page size gives 0 instead of a division by zero.
        const int x = width > 0 ? int(action.x * 100.0 / width) : 0;
        const int y = height > 0 ? (height - int(action.y)) * 100 / height : 0;
        target.Aim = QString::asprintf("%d:%d:%d:%d", action.page, x, y, int(action.fourth));
    }
    link->addTarget(target);
    // The document's own link: never written to the note file, kept when notes reload.
    link->keep = false;
    link->documentObject = true;
    return link;
}
