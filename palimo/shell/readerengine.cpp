/*
 * Connects the program to the docora page engine. initReader sets the log, options and page cache,
 * and registers the allocator and the two callbacks through which the engine calls back. Those
 * callbacks release page pictures and report whether the main window still takes events, which
 * depends on the shared atomic closing flag.
 */
#include "shell/readerengine.h"

#include "foundation/safepaths.h"
#include "shell/mainwindow.h"

#include <QDir>
#include <cstdlib>
#include <docora.h>

std::atomic<bool> g_mainWindowClosing{false};

namespace {
constexpr int kMiB = 1024 * 1024;

QString privateFolder() {
    const QString dir = getPrivateTempDir();
    // Without this fallback an empty folder would turn the log path into "/zek.log", at the file
    // system root.
    return dir.isEmpty() ? QDir::tempPath() : dir;
}

bool mainWindowAcceptsEvents() {
    return MainWindow::instance() && !g_mainWindowClosing.load();
}
} // namespace

QString engineLogPath() {
    return privateFolder() + QStringLiteral("/zek.log");
}
QString engineCacheDir() {
    return privateFolder() + QStringLiteral("/pagecache");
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
    // Both sizes are int products and must stay below 2048 MiB: 512 * 1048576 is 536870912, which
    // fits.
    docora_336(500 * kMiB, 1000, QDir::toNativeSeparators(engineCacheDir()).toUtf8().constData(), 1,
               512 * kMiB, 2000);
    docora_342(&onEngineEvent);
    docora_366(&onEngineViewEvent);
}

void shutdownReader() {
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
    // No document window exists to take a page picture, so its buffer goes straight back;
    // keeping it would leak one page image per render.
    if (code == 15 && record)
        freeEngineBuffer(static_cast<DocoraPictureRec*>(record)->data);
    return 0;
}

// Answers 0 before the main window exists and again once closing has begun.
int onEngineViewEvent(void*, int, int, int, int, int, int, int, int, intptr_t) {
    return mainWindowAcceptsEvents() ? 1 : 0;
}
