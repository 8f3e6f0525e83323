// Update checks through the real main window: the own appcast check on its thread (pace, fetches,
// the appcast's verdict and the title bar's update button), the update library's configuration
// callbacks, the checks the title bar and the settings centre start, and the maintenance tool's
// check against a stand-in tool.
#include "foundation/dialogs/aboutdialog9.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/process/processstate.h"
#include "foundation/process/signalemitter.h"
#include "pageview/render/documentrelease.h"
#include "ribbon/actions/mainactions.h"
#include "ribbon/bar/mainwindowribbon.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"
#include "shell/start/readerengine.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/update/maintenancetool.h"
#include "shell/update/updatepace.h"
#include "shell/update/updatethread.h"
#include "shell/update/winsparkleconfig.h"
#include "shell/start/startuparguments.h"
#include "shell/start/winmain.h"

#include "dialoganswers.h"
#include "fakeservices.h"
#include "winsparkle.h"
#include "pdffixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <eventwait.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

const char kAppcastPath[] = "/ZekUpgrade/9.0/Windows/appcast_premium.xml";
const char kRepositoryPath[] = "/ZekUpgrade/ZekVozAriUpdate/repository/Updates.xml";

// The first entry offers version; a later one offers second (the update library takes the
// newest of all, the own check only the first).
QByteArray appcast(const QString& version, const QString& second = "1.0") {
    return QStringLiteral(R"(<?xml version="1.0"?>
<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>
<item><enclosure url="https://updates.example.org/setup.exe" sparkle:version="%1"/></item>
<item><enclosure url="https://updates.example.org/other.exe" sparkle:version="%2"/></item>
</channel></rss>)")
        .arg(version, second)
        .toUtf8();
}

void clearUpdateSettings() {
    QSettings settings;
    settings.remove(QStringLiteral("Services/updateHost"));
    settings.remove(QStringLiteral("UPDATE"));
    settings.remove(QStringLiteral("SkipThisVersion"));
}

// An answer that notes the dialog's object name (the dialog is gone once the step returns).
ScopedDialogAnswers::Action noteName(QStringList* names, int result) {
    return [names, result](const ModalRequest& r) {
        *names << (r.dialog ? r.dialog->objectName() : QString());
        return QVariant(result);
    };
}

// Every label text of a dialog, joined, and its window title.
QString dialogText(const ModalRequest& request) {
    QString text = request.dialog ? request.dialog->windowTitle() : QString();
    if (request.dialog)
        for (const QLabel* label : request.dialog->findChildren<QLabel*>())
            text += "|" + label->text();
    return text;
}

class MainWindowUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(services.isListening());
        clearUpdateSettings();
    }
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads(); // a document the start opened is released on its thread
        clearUpdateSettings();
        setMaintenanceToolPath(QString());
    }
    // The window with the update server at the stand-in, shown once initialised.
    void startWindow(bool withUpdateHost = true) {
        if (withUpdateHost)
            QSettings().setValue("Services/updateHost", services.baseUrl());
        window = std::make_unique<MainWindow>();
        QSignalSpy initialised(window.get(), &MainWindow::initialised);
        ASSERT_TRUE(testsupport::waitForSignals(initialised));
        window->show();
        updateButton = window->titleBar()->findChild<QPushButton*>("btnUpdate");
        ASSERT_TRUE(updateButton);
    }
    int appcastRequests() const {
        int count = 0;
        for (const FakeRequest& r : services.requests())
            count += r.path == kAppcastPath;
        return count;
    }

    FakeServices services;
    std::unique_ptr<MainWindow> window;
    QPushButton* updateButton = nullptr;
};

} // namespace

TEST(UpdatePace, WeekAndMonthAreComparedWithoutTheYear) {
    const QDate today(2026, 3, 18); // ISO week 12
    const QDate lastYearWeek12(2025, 3, 19);
    ASSERT_EQ(today.weekNumber(), 12);
    ASSERT_EQ(lastYearWeek12.weekNumber(), 12);
    struct Case {
        int pace;
        QDate last;
        bool due;
    };
    const Case cases[] = {
        {0, QDate(), false},           {0, QDate(2020, 1, 1), false},
        {1, today, true},              {1, QDate(), true},
        {2, lastYearWeek12, false},    {2, today.addDays(-7), true},   {2, QDate(), true},
        {3, QDate(2025, 3, 2), false}, {3, QDate(2026, 2, 28), true},  {3, QDate(), true},
        {7, today, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateCheckDue(c.pace, c.last, today), c.due)
            << "pace " << c.pace << " last " << c.last.toString(Qt::ISODate).toStdString();
}

TEST(UpdateConfigCallbacks, ReadFitsOrCopiesNothingWriteAndDeleteReachTheStore) {
    QSettings().setValue("SomeKey", "9.8.0");
    char16_t buffer[8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // "9.8.0" and its terminator need 6 units: 5 is one too few.
    EXPECT_EQ(winSparkleConfigRead("SomeKey", buffer, 5, nullptr), 0);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_EQ(winSparkleConfigRead("SomeKey", buffer, 6, nullptr), 12);
    EXPECT_EQ(QString::fromUtf16(buffer), "9.8.0");
    EXPECT_EQ(winSparkleConfigRead("Missing", buffer, 8, nullptr), 2); // the empty text
    EXPECT_EQ(buffer[0], u'\0');

    winSparkleConfigWrite("OtherKey", u"值", nullptr);
    EXPECT_EQ(QSettings().value("OtherKey").toString(), "值");
    winSparkleConfigDelete("OtherKey", nullptr);
    winSparkleConfigDelete("SomeKey", nullptr);
    EXPECT_FALSE(QSettings().contains("OtherKey"));
    EXPECT_FALSE(QSettings().contains("SomeKey"));
}

TEST(UpdateThreadRun, FetchesAtStartAndOnEveryTickUntilStopped) {
    FakeServices services;
    services.route("GET", "/appcast.xml", FakeReply::text("<rss>新</rss>"));
    EXPECT_EQ(UpdateThread(services.baseUrl()).interval(), 3600000);

    UpdateThread thread(services.baseUrl() + "/appcast.xml", 150);
    EXPECT_FALSE(thread.stopRequested());
    QObject receiver;
    QStringList answers;
    QObject::connect(&thread, &UpdateThread::updateXmlReady, &receiver,
                     [&answers](const QString& xml) { answers << xml; });
    thread.start();
    ASSERT_TRUE(services.waitForRequests(3, testsupport::kEventDeadlineMs));
    EXPECT_TRUE(testsupport::waitFor([&answers] { return answers.size() >= 3; }));
    EXPECT_EQ(answers.first(), "<rss>新</rss>");
    thread.stop();
    ASSERT_TRUE(thread.wait(testsupport::kEventDeadlineMs));
    const int fetched = services.requests().size();
    QTest::qWait(400);
    EXPECT_EQ(services.requests().size(), fetched);
}

TEST_F(MainWindowUpdate, TheOwnCheckShowsTheUpdateButtonAndSkippingHidesIt) {
    services.route("GET", kAppcastPath, FakeReply::text(appcast("9.10.0")));
    startWindow();
    EXPECT_FALSE(updateButton->isVisible());
    // 2000 ms after start-up the thread fetches the appcast; 9.10.0 is newer than 9.7.0.26013.
    ASSERT_TRUE(services.waitForRequests(1, testsupport::kEventDeadlineMs));
    ASSERT_TRUE(window->updateThread());
    EXPECT_TRUE(testsupport::waitFor([this] { return updateButton->isVisible(); }));
    EXPECT_EQ(QSettings().value("UPDATE/LAST_CHECK_DATE").toDate(), QDate::currentDate());

    // The button asks the update library for a check without its user interface: it offers the
    // newer version through the program's dialogs; skipping it hides the button at once.
    ScopedDialogAnswers answers;
    QStringList shown;
    answers.push(noteName(&shown, updater::SkipThisVersion));
    const int before = appcastRequests();
    QTest::mouseClick(updateButton, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitFor([&shown] { return shown.size() == 1; }));
    EXPECT_GT(appcastRequests(), before);
    EXPECT_EQ(shown, QStringList{"updaterNewVersion"});
    EXPECT_EQ(QSettings().value("SkipThisVersion").toString(), "9.10.0");
    EXPECT_FALSE(updateButton->isVisible());

    // The closing sequence stops and joins the thread.
    window->stopUpdateThread();
    EXPECT_EQ(window->updateThread(), nullptr);
}

TEST_F(MainWindowUpdate, TheAppcastsVerdictDecidesTheButton) {
    startWindow(false);
    QSettings().setValue("SkipThisVersion", "9.8.0");
    struct Case {
        const char* what;
        QByteArray xml;
        bool newer;
        bool dated;
    };
    const Case cases[] = {
        {"newer", appcast("9.7.1"), true, true},
        {"equal to the skipped version", appcast("9.8.0"), false, true},
        {"older", appcast("9.6.9"), false, true},
        {"the same", appcast("9.7.0.26013"), false, true},
        {"not XML", "<rss><item><enclosure sparkle:version=\"10.0\">", false, false},
        {"only a later entry newer", appcast("9.6.0", "99.0"), false, true},
        {"no entry", "<rss><channel/></rss>", false, true},
        {"no version attribute", "<rss><item><enclosure url=\"x\"/></item></rss>", false, true},
    };
    for (const Case& c : cases) {
        QSettings().remove("UPDATE/LAST_CHECK_DATE");
        window->titleBar()->setHaveNewAppVersion(false);
        QSignalSpy found(window.get(), &MainWindow::haveNewVersion);
        window->parseAppcast(QString::fromUtf8(c.xml));
        EXPECT_EQ(found.size(), c.newer ? 1 : 0) << c.what;
        EXPECT_EQ(updateButton->isVisible(), c.newer) << c.what;
        EXPECT_EQ(QSettings().contains("UPDATE/LAST_CHECK_DATE"), c.dated) << c.what;
    }
    // Without an update server nothing is checked on its own.
    QTest::qWait(2500);
    EXPECT_EQ(window->updateThread(), nullptr);
    EXPECT_TRUE(services.requests().isEmpty());
}

TEST_F(MainWindowUpdate, PaceZeroStartsNoThreadAndTheSettingsCentreChecksWithItsInterface) {
    QSettings().setValue("UPDATE/CHECK_UPDATE_TIME", 0);
    services.route("GET", kAppcastPath, FakeReply::text(appcast("9.7.0.26013")));
    startWindow();
    QTest::qWait(2500);
    EXPECT_EQ(window->updateThread(), nullptr);
    EXPECT_EQ(appcastRequests(), 0);

    // The library is set up once the window was shown; the settings centre's entry asks it.
    ScopedDialogAnswers answers;
    QStringList shown;
    answers.push(noteName(&shown, 0));
    auto* ribbon = window->findChild<MainWindowRibbon*>();
    ASSERT_TRUE(ribbon);
    ribbon->actions().settingsCenterActs.at(4)->trigger();
    ASSERT_TRUE(testsupport::waitFor([&shown] { return shown.size() == 1; }));
    EXPECT_EQ(shown, QStringList{"updaterNoUpdate"});
    EXPECT_EQ(appcastRequests(), 1);
    // The settings page's update button asks the same way.
    answers.push(noteName(&shown, 0));
    window->showSettingPage(0);
    auto* page = qobject_cast<ShowUrlForm*>(window->pageStack()->currentWidget());
    ASSERT_NE(page, nullptr);
    emit page->toMainWindowCheckUpdate();
    ASSERT_TRUE(testsupport::waitFor([&shown] { return shown.size() == 2; }));
    EXPECT_EQ(shown.last(), "updaterNoUpdate");
    EXPECT_EQ(appcastRequests(), 2);
}

TEST_F(MainWindowUpdate, TheAboutBoxFromTheSettingsPageChecksWithItsInterface) {
    QSettings().setValue("UPDATE/CHECK_UPDATE_TIME", 0);
    services.route("GET", kAppcastPath, FakeReply::text(appcast("9.7.0.26013")));
    startWindow();
    // The update library is set up after each show; wait for one.
    QSignalSpy wasShown(window.get(), &MainWindow::windowWasShown);
    window->hide();
    window->show();
    ASSERT_TRUE(testsupport::waitForSignals(wasShown));
    QCoreApplication::processEvents();
    ScopedDialogAnswers answers;
    QStringList shown;
    // The About box: its check button asks once per click and leaves the box open.
    answers.push([&shown](const ModalRequest& r) {
        shown << r.dialog->objectName();
        EXPECT_EQ(r.dialog->windowTitle(), "关于palimo");
        auto* check = r.dialog->findChild<QPushButton*>("checkupdate");
        EXPECT_NE(check, nullptr);
        QSignalSpy finished(r.dialog, &QDialog::finished);
        if (check)
            QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_TRUE(finished.isEmpty());
        return QVariant(int(QDialog::Rejected));
    });
    answers.push(noteName(&shown, 0));
    window->showSettingPage(7);
    auto* page = qobject_cast<ShowUrlForm*>(window->pageStack()->currentWidget());
    ASSERT_NE(page, nullptr);
    emit page->toMainWindowShowAbout();
    ASSERT_TRUE(testsupport::waitFor([&shown] { return shown.size() == 2; }));
    EXPECT_EQ(shown, (QStringList{"AboutDialog9", "updaterNoUpdate"}));
    EXPECT_EQ(appcastRequests(), 1);
    EXPECT_TRUE(window->findChildren<AboutDialog9*>().isEmpty()) << "each about makes a new box";
}

namespace {

// A stand-in maintenance tool: records its arguments and prints the package list.
class FakeTool {
public:
    explicit FakeTool(const QByteArray& listOutput) {
        path = dir.filePath("Uninstaller");
        log = dir.filePath("arguments.log");
        QFile script(path);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + log.toUtf8() +
                     "'; done\nif [ \"$1\" = list ]; then cat <<'EOF'\n" + listOutput +
                     "\nEOF\nfi\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setMaintenanceToolPath(path);
    }
    QStringList arguments() const {
        QFile file(log);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    QString path;
    QString log;
};

const QByteArray kTwoPackages =
    "<availablepackages>\n"
    " <package name=\"palimo.base\" version=\"9.6.0\"/>\n"
    " <package name=\"palimo\" version=\"9.7.0.26013\"/>\n"
    "</availablepackages>";

QByteArray repository(const QString& version) {
    return QStringLiteral("<Updates><PackageUpdate><Version>9.0</Version></PackageUpdate>"
                          "<PackageUpdate><Version>%1</Version></PackageUpdate></Updates>")
        .arg(version)
        .toUtf8();
}

} // namespace

TEST_F(MainWindowUpdate, MaintenanceToolFailuresEndInTheirBoxes) {
    startWindow(true);
    struct Case {
        const char* what;
        QByteArray toolOutput; // empty: no tool at all
        QByteArray repositoryBody;
        QString expectedText;
    };
    const Case cases[] = {
        {"tool missing", QByteArray(), QByteArray(), QString()},
        {"no package in the output", "<availablepackages/>", QByteArray(),
         "更新进程启动失败，请运行Uninstaller.exe"},
        {"repository not well-formed", kTwoPackages, "<Updates><Version>9.8</Updates>",
         "获取最新版本失败，请运行Uninstaller.exe"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FakeTool> tool;
        if (c.toolOutput.isEmpty())
            setMaintenanceToolPath(QTemporaryDir().path() + "/Uninstaller");
        else
            tool = std::make_unique<FakeTool>(c.toolOutput);
        services.route("GET", kRepositoryPath, FakeReply::text(c.repositoryBody));
        ScopedDialogAnswers answers;
        QString shown;
        answers.push([&shown](const ModalRequest& r) {
            shown = dialogText(r);
            return QVariant(0);
        });
        window->checkUpdate2();
        ASSERT_EQ(answers.requests().size(), 1) << c.what;
        EXPECT_TRUE(shown.contains("检查更新")) << c.what;
        if (c.expectedText.isEmpty()) // the process's own error text
            EXPECT_TRUE(shown.contains("No such file") || shown.contains("not found") ||
                        shown.contains("failed"))
                << c.what << ": " << shown.toStdString();
        else
            EXPECT_TRUE(shown.contains(c.expectedText)) << c.what << ": " << shown.toStdString();
    }
}

TEST_F(MainWindowUpdate, MaintenanceToolNewerVersionStartsTheUpdaterAndCloses) {
    startWindow(true);
    FakeTool tool(kTwoPackages);

    // Nothing newer: the own box with the installed version (the last package counts).
    services.route("GET", kRepositoryPath, FakeReply::text(repository("9.7.0.26013")));
    {
        ScopedDialogAnswers answers;
        QString shown;
        QPushButton* ok = nullptr;
        answers.push([&](const ModalRequest& r) {
            shown = dialogText(r);
            ok = r.dialog->findChild<QPushButton*>("ptn_ok");
            const auto* box = qobject_cast<OwnMessageBox*>(r.dialog);
            if (ok && box) // placed inside the box's inner frame
                EXPECT_EQ(ok->geometry(),
                          QRect(318, 129, 90, 30).translated(box->margin(), box->margin()));
            return QVariant(0);
        });
        window->checkUpdate2();
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_TRUE(ok);
        EXPECT_TRUE(shown.contains("当前版本 9.7.0.26013 \n暂无可更新的版本！")) << shown.toStdString();
        EXPECT_EQ(tool.arguments(), (QStringList{"list", "-g ifw.*=false"}));
    }

    // 9.10.0 is newer: Cancel changes nothing; Yes starts the tool with "--su" and closes.
    services.route("GET", kRepositoryPath, FakeReply::text(repository("9.10.0")));
    {
        ScopedDialogAnswers answers;
        QString shown;
        answers.push([&shown](const ModalRequest& r) {
            shown = dialogText(r);
            if (auto* box = qobject_cast<QMessageBox*>(r.dialog))
                shown += "|" + box->text() + "|" + box->informativeText();
            return QVariant(int(QMessageBox::Cancel));
        });
        window->checkUpdate2();
        EXPECT_TRUE(shown.contains("<h2>检测到新版本 9.10.0</h2>")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("关闭阅读器启动更新进程"));
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(tool.arguments().contains("--su"));
    }
    {
        ScopedDialogAnswers answers;
        answers.push(int(QMessageBox::Yes));
        window->checkUpdate2();
        EXPECT_TRUE(testsupport::waitFor([&tool] { return tool.arguments().contains("--su"); }));
        EXPECT_TRUE(testsupport::waitFor([this] { return !window->isVisible(); }));
    }
    g_mainWindowClosing.store(false); // one main window per process in the program
}

// In the program's own start order the window is shown before its initialisation step runs:
// the update library must still be set up, so the gear menu's "检查更新" and the title bar's
// "更新" button reach the update server. Started with a document, the library is set up once the
// document's first page is on screen.
class MainWindowUpdateStart : public MainWindowUpdate, public ::testing::WithParamInterface<bool> {};

TEST_P(MainWindowUpdateStart, AfterTheProgramsStartTheGearMenusCheckReachesTheServer) {
    QSettings().setValue("UPDATE/CHECK_UPDATE_TIME", 0);
    QSettings().setValue("Services/updateHost", services.baseUrl());
    services.route("GET", kAppcastPath, FakeReply::text(appcast("9.7.0.26013")));
    QTemporaryDir folder;
    StartupArguments arguments;
    if (GetParam()) {
        const QString document = folder.filePath("paper.pdf");
        testsupport::PdfFixture pdf;
        pdf.addPage(595, 842);
        pdf.text(72, 72, 14, "Page 1");
        pdf.save(document.toStdString());
        arguments.files << document;
    }
    window = startMainWindow(arguments);
    QSignalSpy laterSteps(window.get(), &MainWindow::laterStepsTaken);
    // The first show of the whole window on a real screen takes longer than the shown
    // signal's delay before the event loop first turns.
    QThread::msleep(150);
    ASSERT_TRUE(testsupport::waitFor([this] { return window->isReady(); }));
    if (GetParam())
        ASSERT_TRUE(testsupport::waitForSignals(laterSteps)); // the first page is painted
    QTest::qWait(300); // past the shown signal
    ScopedDialogAnswers answers;
    QStringList shown;
    // The notice belongs to the main window, so it opens over it (not at the screen's middle)
    // and stays above it.
    QWidget* over = nullptr;
    answers.push([&](const ModalRequest& r) {
        over = r.dialog && r.dialog->parentWidget() ? r.dialog->parentWidget()->window() : nullptr;
        return noteName(&shown, 0)(r);
    });
    auto* gear = window->titleBar()->findChild<QAbstractButton*>("btnSet");
    ASSERT_NE(gear, nullptr);
    QTest::mouseClick(gear, Qt::LeftButton);
    QMenu* menu = window->findChild<MainWindowRibbon*>()->actions().settingsCenterMenu;
    ASSERT_TRUE(testsupport::waitFor([menu] { return menu->isVisible(); }));
    QAction* check = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == "检查更新")
            check = action;
    ASSERT_NE(check, nullptr);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(check).center());
    ASSERT_TRUE(testsupport::waitFor([&shown] { return shown.size() == 1; }));
    EXPECT_EQ(shown, QStringList{"updaterNoUpdate"});
    EXPECT_EQ(over, window.get());
    EXPECT_EQ(appcastRequests(), 1);

    // The title bar's button asks without the library's interface: an up-to-date answer shows
    // nothing, but the server is asked.
    window->titleBar()->setHaveNewAppVersion(true);
    QTest::mouseClick(window->titleBar()->findChild<QPushButton*>("btnUpdate"), Qt::LeftButton);
    EXPECT_TRUE(testsupport::waitFor([this] { return appcastRequests() == 2; }));
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutADocument, MainWindowUpdateStart, ::testing::Bool());
