// MainWindow's side of the engine's reports: events from the engine's threads handed to the
// document window that holds the reporting document, on the GUI thread.
//
// Engine threads find the window through the document registry, under its lock, so a window
// that is closing meanwhile is either still whole or no longer found. Page pictures travel by a
// queued call; whoever ends up with one frees it.
#include "shell/window/mainwindow.h"

#include "document/mdichild.h"
#include "shell/start/readerengine.h"
#include "shell/window/documentregistry.h"

#include <QByteArray>
#include <cstring>
#include <docora.h>

void MainWindow::onReaderEvent(int code, void* doc, int a, int b) {
    DocumentRegistry::instance().visit(doc, [&](QObject*, MdiChild* window) {
        window->emitReaderMessage(code, a, b);
        return true;
    });
}

void MainWindow::onReaderRenderEvent(const void* pictureRecord) {
    // The engine may reuse its record once the callback returns; the copy travels instead.
    const QByteArray copy(static_cast<const char*>(pictureRecord), sizeof(DocoraPictureRec));
    const auto* picture = static_cast<const DocoraPictureRec*>(pictureRecord);
    // A window still being built gets its picture too: the GUI thread delivers it only after
    // building the window, and then finds it.
    auto* mainWindow =
        static_cast<MainWindow*>(DocumentRegistry::instance().ownerAwaiting(picture->doc));
    if (!mainWindow) {
        freeEngineBuffer(picture->data);
        return;
    }
    QMetaObject::invokeMethod(
        mainWindow, [mainWindow, copy] { mainWindow->deliverRenderResult(copy); },
        Qt::QueuedConnection);
}

void MainWindow::deliverRenderResult(const QByteArray& pictureRecord) {
    DocoraPictureRec picture;
    std::memcpy(&picture, pictureRecord.constData(), sizeof picture);
    // The window may have closed while the picture was on its way.
    const int found = DocumentRegistry::instance().visit(picture.doc, [&](QObject*, MdiChild* window) {
        window->readerMessage(picture.page, picture.scale, picture.rotate, picture.dpi,
                              picture.sliceX, picture.sliceY, picture.sliceW, picture.sliceH,
                              picture.dataSize, picture.data, int(picture.view));
        return false;
    });
    if (!found)
        freeEngineBuffer(picture.data);
}

int MainWindow::onRenderCheck(void* doc, int i1, int i2, int i3, intptr_t selector) {
    int wanted = 1;
    DocumentRegistry::instance().visit(doc, [&](QObject*, MdiChild* window) {
        wanted = window->onRenderProgress(i1, i3, i2, int(selector));
        return false;
    });
    return wanted;
}
