// The start page's local search in the real browser, offscreen, typed as a user types: a
// second search entered right after the first one (well under a fifth of a second) shows the
// second word's documents and nothing else, and "搜索完成" once, for the second search only.
#include "homefixture.h"

#include "dialoganswers.h"
#include "eventwait.h"
#include "home/startform.h"
#include "pageview/render/documentrelease.h"
#include "pdffixture.h"
#include "realbrowser.h"
#include "search/local/localdocumentsearch.h"
#include "search/local/localsearchthread.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace hometest;

namespace {

class StartSearchRace : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::realBrowser();
        clearFolderSettings();
        makeStandardFolders();
        folder = std::make_unique<QTemporaryDir>(
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/race-XXXXXX");
        ASSERT_TRUE(folder->isValid());
        window = testsupport::startServedMainWindow(services);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), testsupport::kEventDeadlineMs));
        start = qobject_cast<StartForm*>(window->homeTab()->page("start_form"));
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(testsupport::browserWait([this] { return start->pageView()->isVisible(); }));
        ASSERT_EQ(pageValue("String(!!document.getElementById('searchInput'))"), "true");
    }
    void TearDown() override {
        window.reset();
        joinDocumentCloseThreads();
    }

    QString run(const QString& script) {
        return testsupport::pageValue(start->pageView()->view(), script);
    }
    // Polls script until it gives a value (the page may still be building its view).
    QString pageValue(const QString& script) {
        return testsupport::waitForPageValue(start->pageView()->view(), script,
                                             [](const QString& v) { return !v.isEmpty(); });
    }
    // Documents named <word's first letter>-<n>.pdf, each with the word once on its first page:
    // one hit each, as the list shows them.
    QStringList makeDocuments(const QString& word, int count) {
        QStringList shown;
        for (int n = 1; n <= count; ++n) {
            const QString name = QString("%1-%2.pdf").arg(word.at(0)).arg(n, 2, 10, QChar('0'));
            testsupport::PdfFixture pdf;
            for (int page = 1; page <= 3; ++page) {
                pdf.addPage(300, 400);
                pdf.text(40, 60, 12,
                         page == 1 ? "a page about the " + word.toStdString()
                                   : std::string("an ordinary page"));
            }
            pdf.save(folder->filePath(name).toStdString());
            shown << name + "（1）";
        }
        return shown;
    }
    // The browser's own input widget under the search field, and the field's centre in it.
    QWidget* searchField(QPoint* centre) {
        QWidget* surface = start->pageView()->view();
        while (surface->focusProxy())
            surface = surface->focusProxy();
        const QJsonArray box =
            QJsonDocument::fromJson(pageValue("var r = document.getElementById('searchInput')"
                                              ".getBoundingClientRect(); var s = "
                                              "window.devicePixelRatio; JSON.stringify([(r.left + "
                                              "r.width / 2) * s, (r.top + r.height / 2) * s])")
                                        .toUtf8())
                .array();
        *centre = QPoint(qRound(box.at(0).toDouble()), qRound(box.at(1).toDouble()));
        return surface;
    }

    FakeServices services;
    ScopedDialogAnswers answers;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<MainWindow> window;
    StartForm* start = nullptr;
};

} // namespace

TEST_F(StartSearchRace, TheSecondOfTwoQuickSearchesAloneIsShownAndFinishesOnce) {
    const QStringList quokkas = makeDocuments("quokka", 10);
    const QStringList wombats = makeDocuments("wombat", 6);
    const QString shownNames = "[...document.querySelectorAll('.start-view .result > "
                               "div:first-child')].map(e => e.textContent).sort().join('|')";
    // Every text the progress line takes from now on, in order, and "Enter" for each Enter in
    // the search field (the page only changes the line when the text differs).
    const QString watchProgress =
        "var p = document.querySelector('.start-view .progress'); window.progressSeen = [];"
        "if (window.progressWatch) window.progressWatch.disconnect();"
        "window.progressWatch = new MutationObserver(changes => changes.forEach(c => "
        "c.type == 'characterData' ? progressSeen.push(c.target.data) "
        ": c.addedNodes.forEach(n => progressSeen.push(n.textContent))));"
        "progressWatch.observe(p, {childList: true, characterData: true, subtree: true});"
        "if (!window.enterWatch) { window.enterWatch = true;"
        "  document.addEventListener('keydown', e => {"
        "    if (e.key == 'Enter' && e.target.id == 'searchInput') progressSeen.push('Enter');"
        "  }, true); } 1";
    const struct {
        const char* first;
        const char* second;
        const QStringList& shown;
    } rounds[] = {{"quokka", "wombat", wombats},
                  {"wombat", "quokka", quokkas},
                  {"quokka", "wombat", wombats},
                  {"wombat", "quokka", quokkas},
                  {"quokka", "wombat", wombats}};
    for (const auto& r : rounds) {
        const std::string name = std::string(r.first) + " then " + r.second;
        ASSERT_EQ(run(watchProgress), "1");
        QPoint centre;
        QWidget* surface = searchField(&centre);
        QTest::mouseClick(surface, Qt::LeftButton, {}, centre);
        QWidget* keys = QApplication::focusWidget();
        ASSERT_NE(keys, nullptr) << name;
        // Both words typed and entered at once: the second search starts while the first runs
        // (or its notices are still on their way).
        for (const char* word : {r.first, r.second}) {
            QTest::keyClick(keys, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(keys, QString::fromLatin1(word));
            QTest::keyClick(keys, Qt::Key_Return);
        }
        // The page takes the keys in its own time: until it has had both Enters, the line may
        // still say "搜索完成" for the round before.
        ASSERT_TRUE(testsupport::waitFor([&] {
            return run("String(progressSeen.filter(t => t == 'Enter').length)") == "2";
        })) << name;
        EXPECT_TRUE(testsupport::waitFor([&] {
            return run("document.querySelector('.start-view .progress').textContent") == "搜索完成";
        })) << name;
        // Once the front is idle every notice has left it; the page runs them before the
        // scripts below, which travel the same way. A moment more for anything late.
        ASSERT_TRUE(testsupport::waitFor([&] { return !start->searchFront()->isSearching(); }));
        QTest::qWait(300);
        EXPECT_EQ(run(shownNames).toStdString(), r.shown.join('|').toStdString()) << name;
        QStringList seen;
        for (const QJsonValue& text :
             QJsonDocument::fromJson(run("JSON.stringify(progressSeen)").toUtf8()).array())
            seen << text.toString();
        // Both searches were entered; after the second, the line says "搜索完成" once.
        EXPECT_EQ(seen.count("Enter"), 2) << name << ": " << seen.join(' ').toStdString();
        EXPECT_EQ(seen.mid(seen.lastIndexOf("Enter")).count("搜索完成"), 1)
            << name << ": " << seen.join(' ').toStdString();
        EXPECT_EQ(seen.value(seen.size() - 1).toStdString(), "搜索完成") << name;
    }
}
