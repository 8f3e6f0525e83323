// Test helper: a fixture for widgets that take the application's theme. useTheme picks the
// overall appearance and applies the style sheet; TearDown clears the sheet and the helper's
// state so the next test starts unthemed.
#pragma once

#include "foundation/widgets/themehelper.h"

#include <QApplication>
#include <QSettings>
#include <QString>
#include <gtest/gtest.h>

class ThemedTest : public ::testing::Test {
protected:
    void useTheme(int theme) {
        ThemeHelper::resetForTest();
        QSettings().setValue("APPEARANCE/OVERALL_APPEARANCE", theme);
        ThemeHelper::setStyleSheet(nullptr);
    }
    void TearDown() override {
        qApp->setStyleSheet(QString());
        ThemeHelper::resetForTest();
    }
};
