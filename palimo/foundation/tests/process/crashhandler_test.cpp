/*
 * Checks that pending crash dumps in a folder are posted to the app service and deleted only once
 * the server accepts them. uploadPendingDumps starts the uploads and returns their number at once;
 * the answers arrive later through the event loop, so the tests wait before looking at the files.
 * The upload address comes from the service settings and the client id from QSettings.
 */
#include "foundation/process/crashhandler.h"

#include "crashdump.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "servicesettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, not the
// test that called it.
void writeDump(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(crash::kDumpMagic) + "\nsignal: 11 SIGSEGV\n");
}

TEST(CrashHandler, UploadsEachPendingDumpAndDeletesWhatWasAccepted) {
    FakeServices services;
    ScopedServiceSettings settings;
    settings.set(ServiceHost::AppService, services.baseUrl());
    // The characters +, / and = have a meaning of their own in URLs, so this token shows whether
    // the query is encoded properly; it is compared in decoded form below.
    settings.set("crashUploadToken", "ab+c/d==");
    QSettings().setValue("IDForUser", "client-7");
    QCoreApplication::setApplicationVersion("9.7.0.26013");
    services.route("POST", "/vozod/app/appcrash", FakeReply::text("ok"));

    QTemporaryDir dir;
    writeDump(dir.filePath("1-1.dmp"));
    writeDump(dir.filePath("2-2.dmp"));
    // The result counts uploads started, not accepted: the rejected dump in the next test is
    // counted too.
    EXPECT_EQ(CrashHandler::instance().uploadPendingDumps(dir.path()), 2);
    ASSERT_TRUE(services.waitForRequests(2, testsupport::kEventDeadlineMs));
    // Each dump goes when its own answer has come, in whatever order they come.
    EXPECT_TRUE(testsupport::waitFor([&] {
        return !QFile::exists(dir.filePath("1-1.dmp")) && !QFile::exists(dir.filePath("2-2.dmp"));
    }));

    // Either dump may arrive first, so the checks below hold for both.
    const FakeRequest r = services.requests().first();
    const QUrlQuery q(r.query);
    const QStringList keys = {"product", "version", "clientid", "guid", "ostype", "CloudAuth"};
    QStringList seen;
    for (const auto& item : q.queryItems())
        seen << item.first;
    // Comparing lists fixes the order of the query keys as well as their names.
    EXPECT_EQ(seen, keys);
    EXPECT_EQ(q.queryItemValue("product", QUrl::FullyDecoded), QCoreApplication::applicationName());
    EXPECT_EQ(q.queryItemValue("version", QUrl::FullyDecoded), "9.7.0.26013");
    EXPECT_EQ(q.queryItemValue("clientid", QUrl::FullyDecoded), "client-7");
    EXPECT_EQ(q.queryItemValue("CloudAuth", QUrl::FullyDecoded), "ab+c/d==");
    EXPECT_TRUE(q.queryItemValue("guid", QUrl::FullyDecoded).startsWith('{'));
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(r.body.contains("name=\"upload_file_minidump\"; filename=\""));
    EXPECT_TRUE(r.body.contains("signal: 11 SIGSEGV"));
    // QSettings outlives the test, so the id is removed for the tests that follow.
    QSettings().remove("IDForUser");
}

TEST(CrashHandler, RejectedOrUnconfiguredUploadsKeepTheDump) {
    QTemporaryDir dir;
    writeDump(dir.filePath("3-3.dmp"));
    {
        // The braces end these settings before the configured ones below are created.
        ScopedServiceSettings none;  // no service configured: nothing is sent
        EXPECT_TRUE(CrashHandler::uploadUrl().isEmpty());
        EXPECT_EQ(CrashHandler::instance().uploadPendingDumps(dir.path()), 0);
    }
    FakeServices services;
    ScopedServiceSettings settings;
    settings.set(ServiceHost::AppService, services.baseUrl());
    services.route("POST", "/vozod/app/appcrash", FakeReply::text("busy", 503));
    EXPECT_EQ(CrashHandler::instance().uploadPendingDumps(dir.path()), 1);
    ASSERT_TRUE(services.waitForRequests(1, testsupport::kEventDeadlineMs));
    // Runs the events already waiting, so that an answer which has arrived is handled before the
    // file is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(QFile::exists(dir.filePath("3-3.dmp")));
}

}  // namespace
