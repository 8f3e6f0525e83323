#include "foundation/files/engineopen.h"
#include "foundation/files/fileidentity.h"

#include <docora.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// One open ahead, shared by its thread and the GUI thread. The thread closes its own result
// when nobody wants it any more, so dropping an open never waits for it.
struct AheadOpen {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;
    bool dropped = false;
    EngineOpen result;
    FoundPath found;                                 // where the path led
    std::vector<std::function<void()>> whenFinished; // run on the GUI thread
};

// How many ahead opens still run, for the wait before the engine stops.
std::mutex g_runningMutex;
std::condition_variable g_runningChanged;
int g_running = 0;

// Keyed by the path as given; only the GUI thread reads or changes it.
std::map<QString, std::shared_ptr<AheadOpen>>& openedAhead() {
    static std::map<QString, std::shared_ptr<AheadOpen>> opens;
    return opens;
}

std::atomic<EngineOpenAheadHook> g_aheadHook{nullptr};

// The canonical paths that looks off the GUI thread found (findDocumentPath, the opens
// ahead); only the GUI thread reads or changes it.
QSet<QString>& canonicalPathsFound() {
    static QSet<QString> found;
    return found;
}

// Keeps what a look off the GUI thread found for knownCanonicalPath. GUI thread.
void rememberFound(const FoundPath& found) {
    if (!found.canonical.isEmpty())
        canonicalPathsFound().insert(found.canonical);
}

void countRunning(int change) {
    std::lock_guard<std::mutex> lock(g_runningMutex);
    g_running += change;
    g_runningChanged.notify_all();
}

// Entry 274 with a new context; from fd when it is a descriptor, else by path.
EngineOpen openThroughEngine(const QString& path, int fd, uint32_t flags) {
    EngineOpen opened;
    opened.context = docora_6();
    DocoraOpenBlock block{};
    block.size = sizeof block;
    block.flags = flags;
    block.context = opened.context;
    if (fd >= 0) {
        block.fromFd = 1;
        block.fd = fd;
    }
    const std::u16string widePath = path.toStdU16String();
    opened.document = docora_274(widePath.c_str(), &block);
    return opened;
}

} // namespace

EnginePages readEnginePages(void* document) {
    EnginePages pages;
    pages.count = docora_9(document);
    pages.sizes.resize(pages.count);
    for (int page = 1; page <= pages.count; ++page) {
        int wh[2] = {0, 0};
        if (docora_135(document, page, 0) == 3)
            docora_36(document, page, wh, 0);
        if (wh[0] > 0 && wh[1] > 0)
            pages.sizes[page - 1] = QSize(wh[0], wh[1]);
    }
    return pages;
}

FoundPath lookAtDocumentPath(const QString& path) {
    FoundPath found;
    QString absolute = QDir::toNativeSeparators(QDir(path).absolutePath());
#ifdef Q_OS_WIN
    const QString longPrefix = QStringLiteral("\\\\?\\");
    if (absolute.size() >= 260 && !absolute.startsWith(longPrefix))
        absolute.prepend(longPrefix);
#endif
    found.canonical = QFileInfo(absolute).canonicalFilePath();
    if (found.canonical.isEmpty())
        return found;
    const QFileInfo info(found.canonical);
    found.isFile = info.isFile();
    found.readable = info.isReadable();
    return found;
}

void lookOffGuiThread(QObject* context, std::function<std::function<void(bool)>()> look) {
    countRunning(1);
    std::thread([context = QPointer<QObject>(context), look = std::move(look)] {
        const std::function<void(bool)> answer = look();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [answer, context] { answer(!context.isNull()); },
            Qt::QueuedConnection);
        countRunning(-1);
    }).detach();
}

void findDocumentPath(const QString& path, QObject* context,
                      std::function<void(const FoundPath&)> done) {
    lookOffGuiThread(context, [path, done = std::move(done)]() -> std::function<void(bool)> {
        const FoundPath found = lookAtDocumentPath(path);
        return [found, done](bool contextThere) {
            rememberFound(found);
            if (contextThere)
                done(found);
        };
    });
}

void DocumentPathsInOrder::find(const QString& path, QObject* context,
                                std::function<void(const FoundPath&)> done) {
    auto look = std::make_shared<Look>();
    look->done = std::move(done);
    m_looks.append(look);
    findDocumentPath(path, context,
                     [this, look, alive = std::weak_ptr<bool>(m_alive)](const FoundPath& found) {
                         if (alive.expired())
                             return;
                         look->looked = true;
                         look->found = found;
                         while (!m_looks.isEmpty() && m_looks.first()->looked) {
                             const std::shared_ptr<Look> next = m_looks.takeFirst();
                             next->done(next->found);
                             if (alive.expired()) // done may have ended the queue's owner
                                 return;
                         }
                     });
}

QString knownCanonicalPath(const QString& path) {
    return canonicalPathsFound().contains(path) ? path : QFileInfo(path).canonicalFilePath();
}

EngineOpen openEngineDocument(const QString& path, uint32_t flags, bool keepDescriptor) {
    // Anything but a regular file goes to the engine by its path: it refuses it with its code.
    const int fd = keepDescriptor ? openRegularFile(path) : -1;
    EngineOpen opened = openThroughEngine(path, fd, flags);
    opened.fd = fd;
    return opened;
}

void setEngineOpenAheadHook(EngineOpenAheadHook hook) {
    g_aheadHook = hook;
}

void closeEngineOpen(const EngineOpen& opened) {
    if (opened.document)
        docora_7(opened.document);
    if (opened.context)
        docora_8(opened.context);
    if (opened.fd >= 0)
        ::close(opened.fd);
}

void openEngineDocumentAhead(const QString& path) {
    if (path.isEmpty() || openedAhead().count(path))
        return;
    auto ahead = std::make_shared<AheadOpen>();
    openedAhead().emplace(path, ahead);
    countRunning(1);
    std::thread([path, ahead] {
        // Where the path leads is looked at here too, not on the GUI thread. Only a regular
        // file the user can read is opened ahead, and the engine then reads that descriptor: a
        // file put in the path's place after the check never reaches it.
        const FoundPath found = lookAtDocumentPath(path);
        const int fd = found.isFile ? openRegularFile(found.canonical) : -1;
        EngineOpen opened;
        if (fd >= 0) {
            if (const EngineOpenAheadHook hook = g_aheadHook)
                hook(path);
            opened = openThroughEngine(found.canonical, fd, kEngineOpenFlags);
            opened.fd = fd;
            opened.stamped = fileStampOf(fd, &opened.stamp);
            if (opened.document) {
                opened.pages = readEnginePages(opened.document);
                opened.pagesRead = true;
            }
        }
        std::unique_lock<std::mutex> lock(ahead->mutex);
        if (ahead->dropped) {
            lock.unlock();
            closeEngineOpen(opened);
        } else {
            ahead->result = opened;
            ahead->found = found;
            ahead->finished = true;
            ahead->finishedChanged.notify_all();
            const auto waiting = std::exchange(ahead->whenFinished, {});
            lock.unlock();
            for (const std::function<void()>& done : waiting)
                QMetaObject::invokeMethod(QCoreApplication::instance(), done,
                                          Qt::QueuedConnection);
        }
        countRunning(-1);
    }).detach();
}

bool settleEngineOpensAhead(int ms) {
    std::unique_lock<std::mutex> lock(g_runningMutex);
    return g_runningChanged.wait_for(lock, std::chrono::milliseconds(ms),
                                     [] { return g_running == 0; });
}

bool engineOpenAheadFound(const QString& path, FoundPath* found) {
    const auto ahead = openedAhead().find(path);
    if (ahead == openedAhead().end())
        return false;
    std::lock_guard<std::mutex> lock(ahead->second->mutex);
    if (!ahead->second->finished)
        return false;
    *found = ahead->second->found;
    rememberFound(*found);
    return true;
}

EngineOpen takeEngineDocumentOpenedAhead(const QString& path) {
    auto found = openedAhead().find(path);
    // Asked by the path it leads to: an open ahead by another path to the same file.
    for (auto it = openedAhead().begin(); found == openedAhead().end() && it != openedAhead().end();
         ++it) {
        std::lock_guard<std::mutex> lock(it->second->mutex);
        if (it->second->finished && it->second->found.canonical == path)
            found = it;
    }
    if (found == openedAhead().end())
        return EngineOpen();
    const std::shared_ptr<AheadOpen> ahead = found->second;
    openedAhead().erase(found);
    // Only a regular file is opened ahead, and the engine reads the descriptor that was checked:
    // its open ends without anyone writing to it.
    std::unique_lock<std::mutex> lock(ahead->mutex);
    ahead->finishedChanged.wait(lock, [&] { return ahead->finished; });
    rememberFound(ahead->found);
    return ahead->result;
}

void whenEngineDocumentOpenedAhead(const QString& path, QObject* context,
                                   std::function<void()> done) {
    const auto found = openedAhead().find(path);
    if (found != openedAhead().end()) {
        const std::shared_ptr<AheadOpen> ahead = found->second;
        std::lock_guard<std::mutex> lock(ahead->mutex);
        if (!ahead->finished) {
            ahead->whenFinished.push_back(
                [context = QPointer<QObject>(context), done = std::move(done)] {
                    if (context)
                        done();
                });
            return;
        }
    }
    done();
}

void dropEngineDocumentsOpenedAhead(const QString& path) {
    for (auto it = openedAhead().begin(); it != openedAhead().end();) {
        if (!path.isEmpty() && it->first != path) {
            ++it;
            continue;
        }
        const std::shared_ptr<AheadOpen> ahead = it->second;
        it = openedAhead().erase(it);
        std::unique_lock<std::mutex> lock(ahead->mutex);
        ahead->dropped = true;
        if (ahead->finished) {
            const EngineOpen opened = std::exchange(ahead->result, EngineOpen());
            lock.unlock();
            closeEngineOpen(opened);
        }
    }
}
