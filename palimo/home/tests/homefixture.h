// Shared pieces of the home tests: recorded page replies, a fresh "MyFolder" settings group,
// folders and files made on disk, and the main window started with recording page views.
#pragma once

#include "fakeservices.h"
#include "fakeview.h"
#include "home/hometab.h"
#include "servedmainwindow.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QPushButton>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace hometest {

inline QSettings mainSettings() {
    return QSettings(QStringLiteral("Vosk"), QStringLiteral("palimo"));
}

inline void clearFolderSettings() {
    QSettings settings = mainSettings();
    settings.remove(QStringLiteral("MyFolder"));
    settings.sync();
}

inline void writeFolder(int id, const QString& name, const QString& path, qint64 timestamp) {
    QSettings settings = mainSettings();
    const QString group = QStringLiteral("MyFolder/%1/").arg(id);
    settings.setValue(group + "id", id);
    settings.setValue(group + "name", name);
    settings.setValue(group + "path", path);
    settings.setValue(group + "timestamp", timestamp);
    settings.sync();
}

// Makes a file with a given modification time (seconds since the epoch; 0 leaves it as made).
inline QString makeFile(const QString& path, qint64 mtime = 0) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
    file.flush(); // written before the time is set, so closing does not touch it again
    if (mtime)
        file.setFileTime(QDateTime::fromSecsSinceEpoch(mtime), QFileDevice::FileModificationTime);
    file.close();
    return path;
}

// The standard folders the home tab names (the test's HOME is empty at start).
inline void makeStandardFolders() {
    for (auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                          QStandardPaths::DownloadLocation})
        QDir().mkpath(QStandardPaths::writableLocation(location));
}

// The replies a page view sent, newest last, as (function name, text).
struct Replies {
    explicit Replies(ShowUrlForm* form) : spy(form, &ShowUrlForm::sigSendMessageToJS) {}
    QString name(int i) const { return spy.at(i).at(0).toString(); }
    QString text(int i) const { return spy.at(i).at(1).toString(); }
    QJsonDocument json(int i) const { return QJsonDocument::fromJson(text(i).toUtf8()); }
    int count() const { return spy.count(); }
    QSignalSpy spy;
};

// The main window with its home tab, its page views recording instead of loading.
class HomeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        qRegisterMetaType<QPushButton*>();
        clearFolderSettings();
        makeStandardFolders();
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        home = window->homeTab();
        ASSERT_NE(home, nullptr);
    }
    void TearDown() override { window.reset(); }

    FakeViews views;
    FakeServices services;
    std::unique_ptr<MainWindow> window;
    HomeTab* home = nullptr;
};

} // namespace hometest
