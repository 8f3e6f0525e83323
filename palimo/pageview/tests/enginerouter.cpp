#include "enginerouter.h"

#include "pageview/view/pagerender.h"
#include "pageview/render/renderqueue.h"

#include <docora.h>

#include <QCoreApplication>
#include <QMetaObject>

#include <algorithm>

std::mutex EngineRouter::s_mutex;
EngineRouter* EngineRouter::s_instance = nullptr;

namespace {
thread_local bool t_insideCallback = false;

// Marks the calling thread as inside a callback for the scope's life.
struct CallbackScope {
    CallbackScope() { t_insideCallback = true; }
    ~CallbackScope() { t_insideCallback = false; }
};
} // namespace

bool EngineRouter::insideCallback()
{
    return t_insideCallback;
}

EngineRouter::EngineRouter()
{
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_instance = this;
    }
    docora_342(&EngineRouter::onEvent);
    docora_366(&EngineRouter::onView);
}

EngineRouter::~EngineRouter()
{
    docora_342(nullptr);
    docora_366(nullptr);
    // A render thread may have read the callbacks just before: it finishes with this router
    // before the router goes.
    std::lock_guard<std::mutex> lock(s_mutex);
    s_instance = nullptr;
}

void EngineRouter::add(PageRender* view, void* doc)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    m_routes.push_back({view, doc});
}

void EngineRouter::remove(PageRender* view)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    m_routes.erase(std::remove_if(m_routes.begin(), m_routes.end(),
                                  [view](const Route& r) { return r.view == view; }),
                   m_routes.end());
}

std::vector<void*> EngineRouter::deliveredBuffers() const
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return m_delivered;
}

int EngineRouter::deliveredCount() const
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return int(m_delivered.size());
}

PageRender* EngineRouter::find(void* doc) const
{
    for (const Route& r : m_routes) {
        if (r.doc == doc)
            return r.view;
    }
    return nullptr;
}

int EngineRouter::onEvent(int code, void* record)
{
    const CallbackScope scope;
    std::lock_guard<std::mutex> lock(s_mutex);
    EngineRouter* self = s_instance;
    if (!self)
        return 0;
    if (code == 15) {
        const auto* pic = static_cast<const DocoraPictureRec*>(record);
        self->m_delivered.push_back(pic->data);
        // The view is looked for on the GUI thread, as the shell does: a view still being built
        // asks for its first page before it is added here, and its picture may come before that.
        // Dropped, the page stayed counted as on its way and blank until that wait expired.
        const DocoraPictureRec r = *pic;
        QMetaObject::invokeMethod(qApp, [r] {
            PageRender* target = nullptr;
            {
                std::lock_guard<std::mutex> lock(s_mutex);
                target = s_instance ? s_instance->find(r.doc) : nullptr;
            }
            if (!target) {
                freeRenderBuffer(r.data);
                return;
            }
            target->readerMessage(r.page, r.scale, r.rotate, r.dpi, r.sliceX, r.sliceY, r.sliceW,
                                  r.sliceH, r.dataSize, r.data);
        }, Qt::QueuedConnection);
        return 0;
    }
    const auto* ev = static_cast<const DocoraEventRec*>(record);
    if (code >= 5 && code <= 8) {
        if (PageRender* view = self->find(ev->doc))
            emit view->readerMessageSignal(code, ev->a);
    }
    return 0;
}

int EngineRouter::onView(void* doc, int i1, int i2, int i3, int, int, int, int, int, intptr_t)
{
    const CallbackScope scope;
    std::lock_guard<std::mutex> lock(s_mutex);
    EngineRouter* self = s_instance;
    if (!self)
        return 1;
    PageRender* view = self->find(doc);
    return view ? view->onRenderProgress(i1, i3, i2) : 1;
}
