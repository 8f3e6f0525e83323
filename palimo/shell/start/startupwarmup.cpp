#include "shell/start/startupwarmup.h"

#include "foundation/widgets/themehelper.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetrics>
#include <QImageReader>
#include <QSqlDatabase>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A one-pixel PNG: read without a format named, Qt asks every image plugin whether it can.
const unsigned char kPixel[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f,
    0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0x60,
    0x60, 0x60, 0xf8, 0x0f, 0x00, 0x01, 0x04, 0x01, 0x00, 0x5f, 0xe5, 0xc3, 0x4b, 0x00, 0x00,
    0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// About what the window's construction allocates before the first page: a larger block would
// only lie touched and unused until later.
constexpr size_t kHeapBytes = size_t(8) << 20;

// The first touch of a page costs several microseconds on a virtual machine, and building the
// window touches a few thousand fresh ones. The block, taken from the GUI thread's heap, has its
// pages made present here (one call, then a write to each) and goes back to that heap, where
// the window's allocations find it ready.
void touchHeap(void* block) {
    if (!block)
        return;
    const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t from = (uintptr_t(block) + page - 1) & ~(page - 1);
    const uintptr_t to = (uintptr_t(block) + kHeapBytes) & ~(page - 1);
#ifdef MADV_POPULATE_WRITE
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE); // a hint
#endif
    for (uintptr_t at = from; at < to; at += page)
        *reinterpret_cast<volatile unsigned char*>(at) = 0;
    std::free(block);
}

// The library the platform plugin reads the fonts through; its configuration is read once, by
// whoever asks first. The library stays loaded: closed before the platform plugin has loaded it
// too, it would go and take the configuration with it.
void loadFontConfiguration() {
    void* library = dlopen("libfontconfig.so.1", RTLD_LAZY);
    if (!library)
        return;
    if (auto init = reinterpret_cast<int (*)()>(dlsym(library, "FcInit")))
        init();
}

void loadImagePlugins() {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.read();
}

void loadSqlDriver() {
    const QString name = QStringLiteral("startup-warmup");
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QSqlDatabase::removeDatabase(name);
}

// The font database is read, and the widgets' font (which few machines have) resolved to the
// fonts that stand in for it, once per process and for every thread: the GUI thread's first
// text (the title bar's) then finds the lists made. Its own fonts it still loads itself.
void loadFontDatabase() {
    QFontMetrics(ThemeHelper::baseFont()).horizontalAdvance(QStringLiteral("文件 File"));
}

} // namespace

// The block is taken here, on the GUI thread, so that it comes from that thread's heap.
StartupWarmup::StartupWarmup()
    : m_heapThread([block = std::malloc(kHeapBytes)] { touchHeap(block); }),
      m_thread([this] { run(); }) {}

void StartupWarmup::run() {
    loadFontConfiguration();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stage != Stage::Waiting; });
        if (m_stage == Stage::Skip)
            return;
    }
    // In the order the window's construction needs them.
    loadImagePlugins();
    loadSqlDriver();
    loadFontDatabase();
}

void StartupWarmup::applicationReady() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stage == Stage::Waiting)
            m_stage = Stage::Go;
    }
    m_changed.notify_one();
}

StartupWarmup::~StartupWarmup() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stage == Stage::Waiting)
            m_stage = Stage::Skip;
    }
    m_changed.notify_one();
    m_thread.join();
    m_heapThread.join();
}
