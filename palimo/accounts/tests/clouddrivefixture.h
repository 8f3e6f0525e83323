// Test fixture for the cloud-drive client: the stand-in plays the three drive hosts, a temporary
// folder holds the user's mirror database and files root, and the shared values start clean.
#pragma once

#include "accounts/hwcloudstate.h"
#include "cloudmirror.h"
#include "foundation/data/dbmana.h"
#include "foundation/tests/servicesettings.h"
#include "fakeservices.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

class CloudDriveTest : public ::testing::Test {
protected:
    void SetUp() override {
        HWCloudState::reset();
        ASSERT_TRUE(fake.isListening());
        for (const char* key : {ServiceHost::DriveHost, ServiceHost::DriveAccountHost,
                                ServiceHost::DriveOAuthHost})
            settings.set(key, fake.baseUrl());
        HWCloudState::setAccessToken(QStringLiteral("tok-1"));
        db = dir.path() + QStringLiteral("/userReadInfo.db");
        filesRoot = dir.path() + QStringLiteral("/files");
        QDir().mkpath(filesRoot);
        HWCloudState::setUserReadInfoDbPath(db);
        HWCloudState::setLocalFilesRoot(filesRoot);
        ASSERT_TRUE(testsupport::createCloudMirror(db));
    }
    void TearDown() override { HWCloudState::reset(); }

    void addRow(const QString& id, const QString& name, const QString& parent,
                const QString& filePath = QString(), const QString& readPos = QString()) {
        ASSERT_TRUE(DBMana::exec(
            QStringLiteral("INSERT INTO hwcloudinfo VALUES(?,?,?,'1','t','s','','application/pdf',"
                           "'pdf',?,'',' ',?)"),
            {id, name, parent, filePath, readPos}, db));
    }
    // One column of the row with this id; "<none>" without a row.
    QString column(const QString& id, const QString& name) {
        QSqlQuery* q = DBMana::select_MT(
            QStringLiteral("SELECT %1 FROM hwcloudinfo WHERE id=?").arg(name), {id}, db);
        const QString value = q->next() ? q->value(0).toString() : QStringLiteral("<none>");
        DBMana::releaseQuery(q);
        return value;
    }
    int rowCount() {
        QSqlQuery* q = DBMana::select_MT(QStringLiteral("SELECT count(*) FROM hwcloudinfo"), db);
        const int n = q->next() ? q->value(0).toInt() : -1;
        DBMana::releaseQuery(q);
        return n;
    }
    // A file of the test's folder with this content; its path.
    QString writeFile(const QString& name, const QByteArray& content) {
        const QString path = dir.path() + "/" + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    FakeServices fake;
    ScopedServiceSettings settings;
    QTemporaryDir dir;
    QString db;
    QString filesRoot;
};
