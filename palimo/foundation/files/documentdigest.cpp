#include "foundation/files/documentdigest.h"

#include "foundation/files/fileidentity.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace digeststore {

using Done = std::function<void(const DocumentDigest&)>;

struct Entry {
    bool known = false;    // digest and identity hold
    bool running = false;  // a thread reads the file
    int held = -1;         // the opener's descriptor, until the read starts
    bool open = false;     // a document is open on the file the digest is (to be) taken of
    FileStamp identity;    // what the digest was taken of
    DocumentDigest digest;
    std::vector<std::pair<QPointer<QObject>, Done>> waiters; // GUI thread's
};

// Never destroyed: a thread still reading a slow file at the program's end must find it.
std::mutex& entriesMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
// Told whenever a read ends.
std::condition_variable& readEnded() {
    static auto* ended = new std::condition_variable;
    return *ended;
}
std::map<QString, Entry>& entries() {
    static auto* all = new std::map<QString, Entry>;
    return *all;
}
std::atomic<int> g_taken{0};

// The object the results are handed to the GUI thread through; made there on first use, never
// destroyed.
QObject* guiHub() {
    static QObject* hub = [] {
        auto* object = new QObject;
        if (QCoreApplication* app = QCoreApplication::instance())
            object->moveToThread(app->thread());
        return object;
    }();
    return hub;
}

// One pass over the file: the whole digest, the sample of its first and last bytes and its
// head, so that a slow file is read once.
bool readDigest(int fd, DocumentDigest* digest, FileStamp* identity) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !fileStampOf(fd, identity))
        return false;
    QCryptographicHash whole(QCryptographicHash::Md5);
    QByteArray first;
    QByteArray last; // the last kDocumentSampleBytes read so far
    const bool read = readFdWhole(fd, [&](const QByteArray& piece) {
        whole.addData(piece);
        if (first.size() < kDocumentSampleBytes)
            first += piece.left(kDocumentSampleBytes - first.size());
        last = (last + piece).right(kDocumentSampleBytes);
    });
    if (!read)
        return false;
    QCryptographicHash sample(QCryptographicHash::Md5);
    sample.addData(first);
    // As calcFileMd5's sample: a file shorter than the sample is digested once, whole.
    if (last.size() == kDocumentSampleBytes)
        sample.addData(last);
    digest->whole = QString::fromLatin1(whole.result().toHex());
    digest->sample = QString::fromLatin1(sample.result().toHex());
    digest->head = first.left(kDocumentHeadBytes);
    return true;
}

void deliver(const QString& path, const DocumentDigest& digest) {
    std::vector<std::pair<QPointer<QObject>, Done>> waiters;
    {
        std::lock_guard<std::mutex> lock(entriesMutex());
        auto found = entries().find(path);
        if (found == entries().end())
            return;
        waiters.swap(found->second.waiters);
        if (!found->second.known && !found->second.running && found->second.held < 0)
            entries().erase(found); // nothing to keep: a later ask reads again
    }
    for (auto& [context, done] : waiters)
        if (context)
            done(digest);
}

// Reads fd (closing it) and keeps what was read for path; an empty digest when it could not be
// read, which is not kept.
DocumentDigest readAndKeep(const QString& path, int fd) {
    ++g_taken;
    DocumentDigest digest;
    FileStamp identity;
    const bool read = fd >= 0 && readDigest(fd, &digest, &identity);
    if (fd >= 0)
        ::close(fd);
    if (!read)
        digest = DocumentDigest();
    std::lock_guard<std::mutex> lock(entriesMutex());
    Entry& entry = entries()[path];
    entry.running = false;
    entry.known = read;
    entry.identity = identity;
    entry.digest = digest;
    readEnded().notify_all();
    return digest;
}

// Starts the thread reading fd, or path opened there when fd is -1 (opening a file on a slow
// file system takes long too); entriesMutex is held.
void startReadLocked(const QString& path, Entry& entry, int fd) {
    entry.known = false;
    entry.running = true;
    std::thread([path, fd] {
        const DocumentDigest digest = readAndKeep(path, fd >= 0 ? fd : openRegularFile(path));
        QMetaObject::invokeMethod(
            guiHub(), [path, digest] { deliver(path, digest); }, Qt::QueuedConnection);
    }).detach();
}

// Starts the thread reading entry's held descriptor; entriesMutex is held.
void startHeldLocked(const QString& path, Entry& entry) {
    if (entry.held < 0 || entry.running)
        return;
    startReadLocked(path, entry, std::exchange(entry.held, -1));
}

} // namespace digeststore

using namespace digeststore;

void holdDocumentDigest(const QString& path, int fd, const FileStamp* stamp) {
    guiHub();
    FileStamp own;
    const bool stamped = stamp || fileStampOf(fd, &own);
    const FileStamp& opened = stamp ? *stamp : own;
    std::lock_guard<std::mutex> lock(entriesMutex());
    Entry& entry = entries()[path];
    const bool same = entry.known && stamped && opened == entry.identity;
    if (entry.running || entry.held >= 0 || same) {
        ::close(fd);
        return;
    }
    // Another file than the one the digests were taken of: they are read again from fd.
    entry.known = false;
    entry.held = fd;
}

void documentOpened(const QString& path) {
    std::lock_guard<std::mutex> lock(entriesMutex());
    entries()[path].open = true;
}

void documentClosed(const QString& path) {
    std::lock_guard<std::mutex> lock(entriesMutex());
    const auto found = entries().find(path);
    if (found != entries().end())
        found->second.open = false;
}

void startDocumentDigest(const QString& path) {
    std::lock_guard<std::mutex> lock(entriesMutex());
    const auto found = entries().find(path);
    if (found != entries().end())
        startHeldLocked(path, found->second);
}

void whenDocumentDigest(QObject* context, const QString& path, Done done) {
    guiHub();
    {
        // Those who asked before still wait (a read under way, or its digests on their way to
        // this thread): this one hears after them, so what they set up is there when it does.
        std::lock_guard<std::mutex> lock(entriesMutex());
        const auto found = entries().find(path);
        if (found != entries().end() && !found->second.waiters.empty()) {
            found->second.waiters.emplace_back(QPointer<QObject>(context), std::move(done));
            return;
        }
    }
    DocumentDigest digest;
    if (knownDocumentDigest(path, &digest)) {
        done(digest);
        return;
    }
    std::lock_guard<std::mutex> lock(entriesMutex());
    Entry& entry = entries()[path];
    entry.waiters.emplace_back(QPointer<QObject>(context), std::move(done));
    // Nobody reads it: read by the path, off this thread all the same.
    if (!entry.running && entry.held < 0)
        startReadLocked(path, entry, -1);
}

void needDocumentDigest(QObject* context, const QString& path,
                        std::function<void(const DocumentDigest&)> done) {
    startDocumentDigest(path);
    whenDocumentDigest(context, path, std::move(done));
}

bool knownDocumentDigest(const QString& path, DocumentDigest* digest, bool waitForRead) {
    FileStamp identity;
    DocumentDigest known;
    {
        std::unique_lock<std::mutex> lock(entriesMutex());
        if (waitForRead) {
            // A held descriptor is read now rather than the path a second time.
            if (const auto found = entries().find(path); found != entries().end())
                startHeldLocked(path, found->second);
            readEnded().wait(lock, [&] {
                const auto found = entries().find(path);
                return found == entries().end() || !found->second.running;
            });
        }
        const auto found = entries().find(path);
        if (found == entries().end() || !found->second.known)
            return false;
        identity = found->second.identity;
        known = found->second.digest;
        const QCoreApplication* app = QCoreApplication::instance();
        if (found->second.open && app && QThread::currentThread() == app->thread()) {
            if (digest)
                *digest = known;
            return true;
        }
    }
    // A file changed or put in the path's place since is another file.
    FileStamp now;
    if (!fileStampOf(path, &now) || now != identity)
        return false;
    if (digest)
        *digest = known;
    return true;
}

bool documentDigestUnderWay(const QString& path) {
    std::lock_guard<std::mutex> lock(entriesMutex());
    const auto found = entries().find(path);
    return found != entries().end() && (found->second.running || found->second.held >= 0);
}

bool settleDocumentDigests(int timeoutMs) {
    bool settled = false;
    {
        std::unique_lock<std::mutex> lock(entriesMutex());
        settled = readEnded().wait_for(lock, std::chrono::milliseconds(timeoutMs), [] {
            for (const auto& [path, entry] : entries())
                if (entry.running)
                    return false;
            return true;
        });
        if (!settled)
            for (const auto& [path, entry] : entries())
                if (entry.running)
                    qWarning().noquote() << "palimo: the digest of" << path
                                         << "is still being read";
    }
    // The reads that ended hand their digests over through the hub's queue.
    QCoreApplication::sendPostedEvents(guiHub(), QEvent::MetaCall);
    return settled;
}

int documentDigestsTaken() {
    return g_taken.load();
}
