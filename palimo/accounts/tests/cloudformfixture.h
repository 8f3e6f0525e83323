// Test fixture for the cloud-drive page: the drive fixture with a form whose answers to its web
// page are recorded.
#pragma once

#include "dialoganswers.h"
#include "eventwait.h"

#include "accounts/cloudform.h"
#include "accounts/operatorhwcloud.h"
#include "clouddrivefixture.h"
#include "web/tests/fakeview.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <memory>

class CloudFormTest : public CloudDriveTest {
protected:
    void SetUp() override {
        CloudDriveTest::SetUp();
        settings.set(ServiceHost::AppService, fake.baseUrl());
        form = std::make_unique<CloudForm>();
        answers = std::make_unique<QSignalSpy>(form.get(), &CloudForm::returnResultToJs);
        states = std::make_unique<QSignalSpy>(form.get(), &CloudForm::onLoginStateChange);
        HWCloudState::setUserReadInfoDbPath(db);
        HWCloudState::setLocalFilesRoot(filesRoot);
        form->client()->setLastUpdateTime(QDateTime::currentDateTime());
    }
    void TearDown() override {
        states.reset();
        answers.reset();
        form.reset();
        CloudDriveTest::TearDown();
    }
    // The answers sent so far as (callback, object), taken.
    QList<QPair<QString, QJsonObject>> taken() {
        QList<QPair<QString, QJsonObject>> out;
        for (const QVariantList& a : *answers)
            out << qMakePair(a.at(0).toString(),
                             QJsonDocument::fromJson(a.at(1).toString().toUtf8()).object());
        answers->clear();
        return out;
    }
    // The one answer sent, waited for: some come once work off the window's thread has ended.
    QJsonObject only(const QString& callback) {
        EXPECT_TRUE(testsupport::waitFor([this] { return !answers->isEmpty(); }));
        const auto all = taken();
        EXPECT_EQ(all.size(), 1);
        EXPECT_EQ(all.value(0).first, callback);
        return all.value(0).second;
    }
    // The user picks path in the page's upload chooser: the page may then upload it.
    void pickForUpload(const QString& path) {
        ScopedDialogAnswers dialogs;
        dialogs.push(path);
        form->onZekHWCSelectFileToUpload("pick");
        // Answered once the file's id is in, its digest read off the window's thread.
        EXPECT_TRUE(testsupport::waitFor([&] { return !answers->isEmpty(); }));
        taken();
    }
    // The user chooses path in the page's save dialog: the page may then save there.
    void chooseSavePath(const QString& path) {
        ScopedDialogAnswers dialogs;
        dialogs.push(path);
        form->onZekHWCGetSaveFilePath("pdf", "x.pdf", "where");
        taken();
    }
    static QJsonObject login(bool ok) { return QJsonObject{{"result", ok}, {"isLogin", ok}}; }

    FakeViews views;
    std::unique_ptr<CloudForm> form;
    std::unique_ptr<QSignalSpy> answers;
    std::unique_ptr<QSignalSpy> states;
};
