// A test fixture: a main window past its initialisation step and shown, for the tests that
// drive the window's commands and tabs.
#pragma once

#include "shell/window/mainwindow.h"

#include <QSignalSpy>
#include <eventwait.h>
#include <gtest/gtest.h>

class ShownMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QSignalSpy initialised(&window, &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        window.show();
    }

    MainWindow window;
};
