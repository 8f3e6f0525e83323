// End to end in the real browser, offscreen: a page of the services stand-in offers an
// attachment in a browser tab, the save dialog answers a temporary path, the panel's row
// finishes, public.db holds the record, the page that offered it stays (a download is no network
// failure), the downloads list page lists the file, and a server that is gone gets the notice.
#include "dialoganswers.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/widgets/themehelper.h"
#include "plantedtargets.h"
#include "realbrowser.h"
#include "savetarget.h"
#include "web/browser/browsermanager.h"
#include "web/browser/browserwindow.h"
#include "web/browser/tabwidget.h"
#include "web/downloads/downloadmanagerwidget.h"
#include "web/downloads/downloadwidget.h"
#include "web/qrcresourcehandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <qcefcontext.h>
#include <qcefresourcehandler.h>
#include <qcefview.h>

namespace {

using testsupport::waitFor;

TEST(BrowserDownload, AttachmentIsSavedRecordedAndListed) {
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--disable-background-networking --disable-component-update --no-pings "
            "--disable-domain-reliability --disable-sync");
    QTemporaryDir staging; // the program's private folder, owner only
    QCefConfig config;
    config.setDownloadStagingFolder(staging.path());
    auto* context = new QCefContext(QCoreApplication::instance(), 0, nullptr, &config);
    QCefResourceHandler::RegisterSchemeHandler("qrc");
    QCefResourceHandler::SetNewInstanceFun(newQrcResourceHandler);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        PublicDatabase database;
        ASSERT_TRUE(database.open(dir.filePath("db"), "browser-download-test"));
        FakeServices services;
        FakeReply attachment;
        attachment.headers = {{"Content-Type", "application/octet-stream"},
                              {"Content-Disposition", "attachment; filename=\"paper.pdf\""}};
        attachment.body = QByteArray("%PDF-1.4 stand-in\n").repeated(40);
        services.route("GET", "/paper.pdf", attachment);
        FakeReply offer;
        offer.headers = {{"Content-Type", "text/html; charset=utf-8"}};
        offer.body = "<html><body><a id='a' href='/paper.pdf'>paper</a>"
                     "<script>document.getElementById('a').click();</script></body></html>";
        services.route("GET", "/page.html", offer);

        const QString target = dir.filePath("saved paper.pdf");
        // In the private staging folder: what a download killed midway left (gone with the next
        // download, however recent), and the folder of a download still running (held, so it
        // stays). Nothing of the engine's is ever beside the target.
        const QString leftover = staging.filePath(".download-k1L2d3");
        ASSERT_TRUE(QDir().mkpath(leftover + "/deeper"));
        std::ofstream(QFile::encodeName(leftover + "/saved paper.pdf").toStdString()) << "half";
        std::ofstream(QFile::encodeName(leftover + "/deeper/part").toStdString()) << "half";
        savetarget::StagingFolder running;
        ASSERT_TRUE(running.create(QFile::encodeName(staging.path()).toStdString(), ".download-"));
        std::ofstream(running.path() + "/other.pdf") << "half";
        ScopedDialogAnswers answers;
        answers.push(target);

        QWidget host;
        host.resize(900, 600);
        BrowserManager browser(&host, database.sqliteHelp());
        BrowserWindow* window = browser.createWindow(&host);
        window->resize(900, 600);
        host.show();
        TabWidget* tabs = window->tabWidget();
        tabs->setUrl(services.baseUrl() + "/page.html");
        QCefView* page = tabs->currentWebView();

        DownloadManagerWidget* panel = browser.downloadManagerWidget();
        ASSERT_TRUE(waitFor([&] { return !panel->rows().isEmpty() && panel->rows()[0]->isDone(); }))
            << "the row finishes; asked " << answers.requests().size() << ", rows "
            << panel->rows().size() << ", requests " << services.requests().size() << ", url "
            << page->url().toStdString();
        ASSERT_EQ(answers.requests().size(), 1);
        EXPECT_EQ(answers.requests()[0].kind, ModalRequest::SaveFile);
        EXPECT_EQ(answers.requests()[0].folder, "paper.pdf");
        // The engine renames its partial file once the last byte is in.
        ASSERT_TRUE(waitFor([&] { return QFile::exists(target); }));
        QFile saved(target);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        EXPECT_EQ(saved.readAll(), attachment.body);
        EXPECT_FALSE(QFileInfo::exists(leftover));
        EXPECT_TRUE(QFileInfo::exists(QFile::decodeName(running.path().c_str()) + "/other.pdf"));
        EXPECT_EQ(QDir(staging.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(".download-")
                      .size(),
                  1);
        EXPECT_EQ(QDir(dir.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                      .filter(".download-"),
                  QStringList());

        std::unique_ptr<QSqlQuery> q(database.sqliteHelp()->getQuery(
            "SELECT id, isDone, path, save_name, isShow FROM download_record"));
        ASSERT_TRUE(q && q->next());
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(q->value(0).toString()).hasMatch());
        EXPECT_EQ(q->value(1).toInt(), 1);
        EXPECT_EQ(q->value(2).toString(), target);
        EXPECT_EQ(q->value(3).toString(), "saved paper.pdf");
        EXPECT_EQ(q->value(4).toInt(), 1);
        EXPECT_FALSE(q->next());
        EXPECT_TRUE(waitFor([&] { return panel->isVisible(); })); // every download shows it
        EXPECT_EQ(panel->height(), 152);
        // The navigation the download ended is no network failure: the page stays as it was.
        ASSERT_TRUE(waitFor([&] { return !page->browserIsLoading(); }));
        EXPECT_EQ(testsupport::pageValue(page, "document.getElementById('a') ? 1 : 0").toInt(), 1);
        EXPECT_EQ(testsupport::pageValue(page, "document.body.innerText.indexOf('网络') >= 0 ? 1 : 0").toInt(), 0);

        // The downloads list page, registered as the main window does it.
        QCefView* list = tabs->createTab();
        panel->getQCEFViewFromMainwindow(list, window);
        tabs->setUrl(DownloadManagerWidget::kListPage);
        EXPECT_EQ(testsupport::waitForPageValue(list, "document.querySelectorAll('.zek_item').length",
                                                [](const QString& v) { return v == "1"; }),
                  "1")
            << "the page lists the file";
        EXPECT_EQ(testsupport::pageValue(
                      list, "document.body.innerText.indexOf('saved paper.pdf') >= 0 ? 1 : 0"),
                  "1");
        tabs->closeTab(tabs->indexOf(list));
        EXPECT_TRUE(waitFor([&] { return !panel->registeredView(); }));

        ASSERT_TRUE(waitFor([&] { return tabs->currentWebView() == page; }));
        // What another user planted at the name the next download is saved under: a link to
        // nothing, or their link to the null device, is replaced by the file, never followed;
        // another user's FIFO is refused, the row says why and the download is not recorded as
        // done.
        for (const testsupport::Plant plant :
             {testsupport::Plant::DanglingLink, testsupport::Plant::ForeignFifo,
              testsupport::Plant::ForeignLinkToDevice}) {
            const QString kind = testsupport::plantName(plant);
            SCOPED_TRACE(kind.toStdString());
            const QString at = dir.filePath("planted " + kind + ".pdf");
            testsupport::Planted planted(plant, at.toStdString(),
                                         dir.filePath("victim " + kind).toStdString());
            if (!planted.ready()) {
                std::cout << "skipped: " << planted.why() << "\n";
                continue;
            }
            const int before = panel->rows().size();
            answers.push(at);
            tabs->setUrl(services.baseUrl() + "/page.html");
            const auto said = [&] {
                const auto* info = panel->rows()[0]->findChild<QLabel*>("m_progressInfoEx");
                return info->toolTip().contains(QString::fromUtf8("保存失败"));
            };
            ASSERT_TRUE(waitFor([&] {
                return panel->rows().size() > before && (panel->rows()[0]->isDone() || said());
            }));
            EXPECT_EQ(planted.harm(), "");
            if (plant == testsupport::Plant::ForeignFifo) {
                EXPECT_FALSE(panel->rows()[0]->isDone());
                EXPECT_EQ(planted.atPath(), "fifo");
            } else {
                EXPECT_EQ(planted.atPath(), "file");
                EXPECT_EQ(testsupport::Planted::read(at.toStdString()),
                          attachment.body.toStdString());
            }
        }

        // A server that is not there is a network failure: the tab shows the program's notice
        // in place of the failed page, whose own style stays around it: the text, the retry
        // button under it, in either theme; a real click on the button loads the page again.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        QWidget* surface = page;
        while (surface->focusProxy())
            surface = surface->focusProxy();
        for (const int theme : {1, 2}) {
            SCOPED_TRACE(theme == 2 ? "dark" : "light");
            ThemeHelper::setAppearance(theme); // as the settings page switches it
            ThemeHelper::setStyleSheet();
            tabs->setUrl(QStringLiteral("http://127.0.0.1:%1/gone.html").arg(port));
            const QString noticeShown =
                QStringLiteral("String(!!document.querySelector('.zek_offline button') && "
                               "document.body.classList.contains('zek-dark') == %1)")
                    .arg(theme == 2 ? "true" : "false");
            ASSERT_EQ(testsupport::waitForPageValue(page, noticeShown,
                                                    [](const QString& v) { return v == "true"; }),
                      "true")
                << "the notice replaces the failed page";
            EXPECT_EQ(testsupport::pageValue(page, "document.querySelector('.zek_offline p')"
                                                   ".innerText.trim()"),
                      QString::fromUtf8("网络连接失败，请检查您的网络！"));
            // [text left, right, bottom, button left, right, top, device pixel ratio]
            const QJsonArray at =
                QJsonDocument::fromJson(
                    testsupport::pageValue(
                        page, "var t = document.querySelector('.zek_offline p')"
                              ".getBoundingClientRect(), b = document.querySelector("
                              "'.zek_offline button').getBoundingClientRect(); JSON.stringify("
                              "[t.left, t.right, t.bottom, b.left, b.right, b.top, "
                              "window.devicePixelRatio])")
                        .toUtf8())
                    .array();
            ASSERT_EQ(at.size(), 7);
            const double textMiddle = (at[0].toDouble() + at[1].toDouble()) / 2;
            const double buttonMiddle = (at[3].toDouble() + at[4].toDouble()) / 2;
            EXPECT_GE(at[5].toDouble(), at[2].toDouble()) << "the button stands under the text";
            EXPECT_NEAR(buttonMiddle, textMiddle, 2.0) << "the button is centred under the text";
            EXPECT_EQ(testsupport::pageValue(page, "getComputedStyle(document.querySelector("
                                                   "'.zek_offline button')).float"),
                      "none");

            // The mark goes with the page a reload replaces; the notice comes back.
            testsupport::pageValue(page, "window.zekBeforeRetry = 1; 'marked'");
            const double scale = at[6].toDouble();
            QSignalSpy calls(page, &QCefView::invokeMethod);
            QTest::mouseClick(
                surface, Qt::LeftButton, {},
                QPoint(qRound(buttonMiddle * scale), qRound((at[5].toDouble() + 8) * scale)));
            EXPECT_EQ(
                testsupport::waitForPageValue(page,
                                              "String(window.zekBeforeRetry === undefined && "
                                              "!!document.querySelector('.zek_offline button'))",
                                              [](const QString& v) { return v == "true"; }),
                "true")
                << "the click reloaded the page";
            bool askedReload = false;
            for (const QList<QVariant>& call : calls)
                askedReload |= call.at(2).toString() == "zekRquestCurPageReload";
            EXPECT_TRUE(askedReload) << "the button asks the program to reload";
        }
        ThemeHelper::setAppearance(1);
        ThemeHelper::setStyleSheet();
    }
    // Ending the browser before the process lets Chromium stop its renderers in time.
    QCefResourceHandler::SetNewInstanceFun(nullptr);
    delete context;
    waitFor([] { return false; }, 100);
}

} // namespace
