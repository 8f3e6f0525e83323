// A test's main window, past its initialisation and shown, whose background analysis runs a
// runnel stand-in the test wrote. Destroying it closes the documents' engine handles and
// restores the real runnel.
#pragma once

#include "pageview/render/documentrelease.h"
#include "readingaids/background/backgroundthread.h"
#include "readingaidstest.h"
#include "shell/window/mainwindow.h"

#include <QSignalSpy>

#include <memory>

class AnalysedMainWindow {
public:
    // Writes script (a shell script body) as the runnel stand-in at path and starts the window.
    // False when the window does not finish its initialisation.
    bool start(const QString& path, const QByteArray& script) {
        readingaidstest::writeFile(path, script);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        BackGroundThread::setRunnelProgram(path);
        window = std::make_unique<MainWindow>();
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        if (!testsupport::waitForSignals(initialised))
            return false;
        window->show();
        return true;
    }
    ~AnalysedMainWindow() {
        window.reset();
        joinDocumentCloseThreads();
        BackGroundThread::setRunnelProgram(QString());
    }
    MainWindow* operator->() const { return window.get(); }

    std::unique_ptr<MainWindow> window;
};
