// A test fixture: a main window past its initialisation step and shown, for the tests that
// drive the window's commands and tabs.
#pragma once

#include "shell/window/mainwindow.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

class ShownMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QSignalSpy initialised(&window, &MainWindow::initialised);
        ASSERT_TRUE(initialised.wait(5000));
        window.show();
    }

    MainWindow window;
};
