#include "pageview/render/renderconsumer.h"

#include "foundation/process/workerguard.h"

#include <memory>
#include <utility>

RenderConsumer::RenderConsumer(RenderQueue& queue, PageCache& cache)
    : m_queue(queue), m_cache(cache)
{
}

RenderConsumer::~RenderConsumer()
{
    stop();
}

void RenderConsumer::start(Hooks hooks)
{
    stop();
    m_hooks = std::move(hooks);
    m_stopping = false;
    m_queue.restart();
    m_thread = std::thread([this] { run(); });
}

void RenderConsumer::stop()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    m_queue.stop();
    m_thread.join();
}

namespace {

void freeImageBuffer(void* data)
{
    freeRenderBuffer(data);
}

} // namespace

bool RenderConsumer::isWordPicture(const RenderResult& r)
{
    return r.data && r.sliceW > 0 && r.sliceH > 0 && r.sliceW < (1 << 28)
        && qint64(r.dataSize) == qint64(r.sliceW) * 4 * r.sliceH;
}

QImage RenderConsumer::toImage(RenderResult& r, qreal devicePixelRatio)
{
    if (!r.data || r.sliceW <= 0 || r.sliceH <= 0)
        return QImage();
    if (isWordPicture(r)) {
        // Engine words 0xFFRRGGBB draw as they are: the image takes the buffer over.
        QImage image(static_cast<uchar*>(r.data), r.sliceW, r.sliceH, r.sliceW * 4,
                     QImage::Format_RGB32, freeImageBuffer, r.data);
        r.data = nullptr;
        image.setDevicePixelRatio(devicePixelRatio);
        return image;
    }
    const int stride = (r.sliceW * 3 + 3) & ~3;
    if (r.dataSize > 0 && qint64(stride) * r.sliceH > r.dataSize)
        return QImage(); // the buffer is shorter than its pixel size says
    const QImage wrapped(static_cast<const uchar*>(r.data), r.sliceW, r.sliceH, stride,
                         QImage::Format_RGB888);
    // 32-bit pixels draw without a conversion per paint; the copy lets the engine buffer go.
    QImage image = wrapped.convertToFormat(QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

void RenderConsumer::deliver(RenderResult& r)
{
    if (m_hooks.arrived)
        m_hooks.arrived(r.page);
    cache(r);
    // Only now: a page settled before its picture is in the cache would be asked for again
    // meanwhile, and cached twice.
    if (m_hooks.settled)
        m_hooks.settled(r.page);
}

void RenderConsumer::cache(RenderResult& r)
{
    if (!m_hooks.wanted || !m_hooks.wanted(r)) {
        freeRenderBuffer(r.data);
        return;
    }
    auto entry = std::make_unique<PageCacheEntry>();
    entry->image = toImage(r, m_hooks.devicePixelRatio);
    freeRenderBuffer(r.data); // null when the image took the buffer
    if (entry->image.isNull())
        return;
    entry->zoom = r.scale;
    entry->page = r.page;
    entry->doc = m_hooks.document();
    entry->owner = m_hooks.owner;
    m_cache.insert(std::move(entry), m_hooks.needs());
    m_hooks.cached(r.page);
}

void RenderConsumer::run()
{
    RenderResult r;
    // A picture whose delivery throws is not cached; its page is asked for again when needed.
    while (!m_stopping && m_queue.take(r))
        workerguard::run("page rendering", [&] { deliver(r); });
}
