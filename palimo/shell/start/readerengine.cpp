#include "shell/start/readerengine.h"

#include "foundation/files/backgroundcopy.h"
#include "foundation/files/engineopen.h"
#include "foundation/files/safepaths.h"
#include "shell/window/mainwindow.h"

#include <QDir>
#include <cstdlib>
#include <docora.h>

std::atomic<bool> g_mainWindowClosing{false};

namespace {
constexpr int kMiB = 1024 * 1024;
// The longest the end of the program waits for an engine open begun ahead of the window.
constexpr int kSettleAheadOpensMs = 3000;
// The longest it waits for a copy of a document the user asked for just before: one that takes
// longer is given up, and its unnamed file goes with the process.
constexpr int kSettleCopiesMs = 8000;

bool mainWindowAcceptsEvents() {
    return MainWindow::instance() && !g_mainWindowClosing.load();
}
} // namespace

// Without a private folder the engine keeps no log and no cache: the shared temporary folder is
// never a substitute.
QString engineLogPath() {
    const QString dir = getPrivateTempDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/zek.log");
}
QString engineCacheDir() {
    const QString dir = getPrivateTempDir();
    return dir.isEmpty() ? QString() : dir + QStringLiteral("/pagecache");
}

void initReader() {
    docora_344(QDir::toNativeSeparators(engineLogPath()).toUtf8().constData(), 5);
    docora_204();
    docora_81("SetClientAllocFun", reinterpret_cast<intptr_t>(&engineAlloc));
    docora_81("EnableFontDarken", 1);
    docora_81("MaxPredrawThread", 5);
    docora_81("SetMaxPageImageCacheObj", 0);
    docora_81("ForceBackground", 1);
    docora_81("ForceBackgroundMinValue", 200);
    docora_81("SetMemFontFileMaxSize", 1048576);
    docora_336(500 * kMiB, 1000, QDir::toNativeSeparators(engineCacheDir()).toUtf8().constData(), 1,
               512 * kMiB, 2000);
    docora_342(&onEngineEvent);
    docora_366(&onEngineViewEvent);
}

void shutdownReader() {
    if (!settleBackgroundCopies(kSettleCopiesMs))
        qWarning("palimo: a copy of a document was still being written at the end; given up");
    // An open begun ahead of the window and dropped (a start ended at once) ends on its own
    // thread; a regular file's open ends by itself, so the wait is bounded only for safety.
    settleEngineOpensAhead(kSettleAheadOpensMs);
    docora_125();
}

int freeEngineBuffer(void* buffer) {
    if (!buffer)
        return 0;
    return docora_365(0, buffer);
}

void* engineAlloc(size_t size) {
    return std::malloc(size);
}

int onEngineEvent(int code, void* record) {
    if (!record)
        return 0;
    if (!mainWindowAcceptsEvents()) {
        // Nobody takes a page picture any more; its buffer goes back at once.
        if (code == 15)
            freeEngineBuffer(static_cast<DocoraPictureRec*>(record)->data);
        return 0;
    }
    switch (code) {
    case 5: case 6: case 7: case 8: case 11: case 12: case 13: case 14: {
        const auto* event = static_cast<const DocoraEventRec*>(record);
        MainWindow::onReaderEvent(code, event->doc, event->a, event->b);
        break;
    }
    case 15:
        MainWindow::onReaderRenderEvent(record);
        break;
    default:
        break;
    }
    return 0;
}

int onEngineViewEvent(void* doc, int i1, int i2, int i3, int, int, int, int, int,
                      intptr_t selector) {
    return mainWindowAcceptsEvents() ? MainWindow::onRenderCheck(doc, i1, i2, i3, selector) : 0;
}
