// A running main window for the document tools' tests, with the desktop's file manager caught:
// the ribbon's commands are found by their texts.
#pragma once

#include "pageview/render/documentrelease.h"
#include "shell/window/mainwindow.h"

#include "toolsfixture.h"
#include "urlcatcher.h"

#include <QAction>
#include <QDesktopServices>
#include <QSignalSpy>
#include <memory>

class ToolsMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QSignalSpy initialised(&window, &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        window.show();
    }
    // The window goes first: its documents are released on threads that must be joined.
    void TearDown() override {
        owner.reset();
        joinDocumentCloseThreads();
    }
    QAction* ribbonAction(const QString& text) {
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    QTemporaryDir dir{QDir::homePath() + "/tools-XXXXXX"};
    UrlCatcher recorder{{"file"}};
    std::unique_ptr<MainWindow> owner = std::make_unique<MainWindow>();
    MainWindow& window = *owner;
};
