// Quitting, run to the end: the test program runs itself again as a child in which the main
// window comes up through the program's own start function and its event loop runs as the
// program's does; the child works the window with clicks and keys, then closes it (the title
// bar's ×, or SIGTERM from this process) and must leave its event loop, so the child exits.
#include "dialoganswers.h"
#include "documentwindowfixture.h"
#include "foundation/data/publicdatabase.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/process/processstate.h"
#include "foundation/process/programloop.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "home/hometab.h"
#include "saribbonbar.h"
#include "saribbontoolbutton.h"
#include "shell/start/startuparguments.h"
#include "shell/titlebarwithtab/titlebarwithtab.h"
#include "shell/start/winmain.h"
#include "web/showurlform.h"
#include "realbrowser.h"

#include <QAction>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTabBar>
#include <QTimer>
#include <eventwait.h>
#include <csignal>
#include <functional>
#include <vector>

namespace {

const char kScenarioVariable[] = "PALIMO_CLOSING_SCENARIO";
const char kFolderVariable[] = "PALIMO_CLOSING_FOLDER";
const QString kSignalReady = QStringLiteral("closing-run: ready for the signal");

// Steps run one after the other from the event loop: each waits until its condition holds.
// A condition that never comes, or a close after the last step that never ends the event loop,
// ends it with the code 3 once the long deadline has passed.
class Script : public QObject {
public:
    void then(std::function<bool()> ready, std::function<void()> act) {
        m_steps.push_back({std::move(ready), std::move(act)});
    }
    void start() {
        m_waiting.start();
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_next < m_steps.size() && m_steps[m_next].first()) {
                m_steps[m_next].second();
                ++m_next;
                m_waiting.restart();
            } else if (m_waiting.elapsed() > testsupport::kEventDeadlineMs) {
                QCoreApplication::exit(3);
            }
        });
        m_timer.start(20);
    }
    bool finished() const { return m_next == m_steps.size(); }
    size_t reached() const { return m_next; }

private:
    std::vector<std::pair<std::function<bool()>, std::function<void()>>> m_steps;
    size_t m_next = 0;
    QTimer m_timer;
    QElapsedTimer m_waiting; // since the last step was taken
};

QString makeDocument(const QString& folder, const QString& name, int pages) {
    const QString path = folder + QLatin1Char('/') + name;
    testsupport::PdfFixture f;
    for (int page = 1; page <= pages; ++page) {
        f.addPage(300, 400);
        f.text(40, 60, 14, "Page " + std::to_string(page) + " of " + name.toStdString());
    }
    f.save(path.toStdString());
    return path;
}

void clickRibbonTab(SARibbonBar* bar, const QString& title) {
    QTabBar* tabs = bar->ribbonTabBar();
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == title)
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
}

// The shown ribbon button of action.
QAbstractButton* ribbonButton(SARibbonBar* bar, QAction* action) {
    for (SARibbonToolButton* button : bar->findChildren<SARibbonToolButton*>())
        if (button->defaultAction() == action && button->isVisible())
            return button;
    return nullptr;
}

// What the child does before the close, by scenario.
void prepare(Script& script, MainWindow& window, const QString& scenario, const QString& folder) {
    // Looked up when used: the ribbon is built by the initialisation step, after the start.
    const auto bar = [&window] { return window.findChild<SARibbonBar*>(); };
    const auto actions = [&window] { return window.findChild<MainActions*>(); };
    const int documents = scenario == "split" || scenario == "ai" ? 1 : 3;
    for (int i = 0; i < documents; ++i) {
        const QString path = makeDocument(folder, QStringLiteral("doc%1.pdf").arg(i), 4);
        script.then([&window] { return window.isReady(); },
                    [&window, path] { window.openFile(path); });
        script.then([&window, i]() -> bool {
            MdiChild* child = window.activeMdiChild();
            PageRender* view = child ? child->getPageRender(0) : nullptr;
            return window.mdiArea()->subWindowList().size() == i + 1 && view &&
                   view->pageCount() > 0 && view->currentPage() >= 1;
        }, [] {});
    }
    if (scenario == "split") {
        script.then([] { return true; }, [bar] { clickRibbonTab(bar(), QStringLiteral("视图")); });
        script.then([bar, actions] { return ribbonButton(bar(), actions()->splitHorizonAct); },
                    [bar, actions] {
                        QTest::mouseClick(ribbonButton(bar(), actions()->splitHorizonAct),
                                          Qt::LeftButton);
                    });
        script.then([&window] {
            PageRender* split = window.activeMdiChild()->getPageRender(1);
            return split && split->isVisible();
        }, [] {});
    } else if (scenario == "ai") {
        script.then([] { return true; }, [bar] { clickRibbonTab(bar(), QStringLiteral("主页")); });
        script.then([bar, actions] { return ribbonButton(bar(), actions()->aiAssistantAct); },
                    [bar, actions] {
                        // The pane opens for a signed-in user only.
                        g_loginInfo.isLogin = g_loginInfo.isValid = 1;
                        QTest::mouseClick(ribbonButton(bar(), actions()->aiAssistantAct),
                                          Qt::LeftButton);
                    });
        script.then([&window] {
            ShowUrlForm* pane = window.activeMdiChild()->aiAssistantView();
            return pane && pane->isVisible();
        }, [] {});
    } else if (scenario == "folder") {
        // The home tab, then a common folder's page.
        script.then([] { return true; }, [&window] {
            QTest::mouseClick(window.titleBar()->findChild<QPushButton*>("btnHome"),
                              Qt::LeftButton);
        });
        script.then([&window] { return window.homeTab() && window.homeTab()->isVisible(); },
                    [&window] {
                        for (auto* button : window.homeTab()->findChildren<QPushButton*>())
                            if (!button->property("path").toString().isEmpty() &&
                                button->isVisible()) {
                                QTest::mouseClick(button, Qt::LeftButton);
                                break;
                            }
                    });
        script.then([&window] {
            auto* page = window.homeTab()->findChild<ShowUrlForm*>("showURLForm");
            return page && page->isVisible();
        }, [] { QTest::qWait(500); });
    }
}

// The child: the program's start, the scenario, the close; the event loop's code must be 0.
TEST(DISABLED_ClosingRunChild, LeavesTheEventLoop) {
    const QString scenario = qEnvironmentVariable(kScenarioVariable);
    const QString folder = qEnvironmentVariable(kFolderVariable);
    ASSERT_FALSE(scenario.isEmpty());
    testsupport::realBrowser();
    for (auto location : {QStandardPaths::DesktopLocation, QStandardPaths::DocumentsLocation,
                          QStandardPaths::DownloadLocation})
        QDir().mkpath(QStandardPaths::writableLocation(location)); // the common folders
    FakeServices services;
    testsupport::startServices(services);
    // "关闭所有标签" whenever the question comes; under the signal it must not come.
    DialogSeam::setAnswerer([scenario](const ModalRequest& r) {
        QString text = r.text;
        if (r.dialog)
            for (const QLabel* label : r.dialog->findChildren<QLabel*>())
                text += QLatin1Char(' ') + label->text();
        printf("closing-run: asked %s %s\n",
               qPrintable(r.dialog ? r.dialog->objectName() : QString()), qPrintable(text));
        fflush(stdout);
        auto* box = qobject_cast<OwnMessageBox*>(r.dialog);
        if (box && box->objectName() == "closeTabsBox" && scenario != "signal")
            box->button(0)->click();
        else if (r.dialog)
            r.dialog->reject();
        return QVariant();
    });
    std::unique_ptr<MainWindow> window = startMainWindow(StartupArguments());
    if (scenario == "signal")
        closeOnTerminationSignals(window.get());
    Script script;
    prepare(script, *window, scenario, folder);
    if (scenario == "signal") {
        // Notes and a reading position to keep: a highlight on page 1, then the last page.
        script.then([] { return true; }, [&window] {
            PageRender* view = window->activeMdiChild()->getPageRender(0);
            window->selectText();
            QWidget* viewport = view->viewport();
            const QPoint topLeft = view->getPagePosition(0, true);
            const auto px = [view](double points) {
                return int(points * 100 * view->scale() / 720000.0 + 0.5);
            };
            const QPoint from = topLeft + QPoint(px(38), px(55));
            const QPoint to = topLeft + QPoint(px(200), px(62));
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
            view->textMenu()->hide();
            for (QAction* a : view->textMenu()->actions())
                if (a->text() == QStringLiteral("高亮"))
                    a->trigger();
            QTest::mouseClick(viewport, Qt::LeftButton, {}, viewport->rect().center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        });
        // The open is recorded as recent a moment after it: the reading position goes there.
        script.then([&window] {
            PageRender* view = window->activeMdiChild()->getPageRender(0);
            return view->currentPage() == 4 &&
                   !window->publicDatabase()->getRecentFileIdByPath(view->canonicalPath()).isEmpty();
        },
                    [&window] {
                        PageRender* view = window->activeMdiChild()->getPageRender(0);
                        printf("closing-run: document %s\nclosing-run: notes %s\n%s\n",
                               qPrintable(view->canonicalPath()), qPrintable(view->noteFilePath()),
                               qPrintable(kSignalReady));
                        fflush(stdout);
                    });
    } else {
        script.then([] { return true; }, [&window] {
            QTest::mouseClick(window->titleBar()->findChild<QPushButton*>("btnClose"),
                              Qt::LeftButton);
        });
    }
    script.start();
    const int code = runProgramLoop();
    EXPECT_TRUE(script.finished()) << "stopped before step " << script.reached();
    EXPECT_EQ(code, 0);
    if (scenario == "signal") {
        // The program's last resort ends the event loop a few seconds after the signal, whatever
        // still holds the window's close then (on a busy machine, its web pages closing): by
        // that time the close is under way and every document is closed.
        EXPECT_TRUE(window->isClosing());
        EXPECT_TRUE(window->mdiArea()->subWindowList().isEmpty());
    } else {
        EXPECT_FALSE(window->isVisible());
    }
    window.reset();
    joinDocumentCloseThreads();
    DialogSeam::setAnswerer(ModalAnswerer());
}

struct ChildRun {
    int exitCode = -1;
    bool finished = false;
    QString output;
};

// Runs the child for scenario in folder; with signal, sends SIGTERM once it is ready for it.
ChildRun runChild(const QString& scenario, const QString& folder, bool signal) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kScenarioVariable, scenario);
    env.insert(kFolderVariable, folder);
    // Documents in the temporary folder are never recorded as recent (no reading position).
    QDir().mkpath(QDir::homePath() + "/tmp");
    env.insert("TMPDIR", QDir::homePath() + "/tmp");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests",
                 "--gtest_filter=DISABLED_ClosingRunChild.LeavesTheEventLoop"});
    ChildRun run;
    if (!child.waitForStarted(testsupport::kEventDeadlineMs))
        return run;
    if (signal) {
        QByteArray seen;
        while (!seen.contains(kSignalReady.toUtf8()) && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            seen += child.readAll();
        }
        run.output = QString::fromUtf8(seen);
        if (child.state() == QProcess::Running)
            ::kill(pid_t(child.processId()), SIGTERM);
    }
    // The child ends itself, with its own report, when one of its steps or its close never
    // comes; this limit is for a child that cannot even do that.
    run.finished = child.waitForFinished(10 * testsupport::kEventDeadlineMs);
    run.output += QString::fromUtf8(child.readAll());
    if (!run.finished) {
        child.kill();
        child.waitForFinished(testsupport::kEventDeadlineMs);
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    return run;
}

} // namespace

// Every road that closes the program ends it: split view on, the AI pane open, several tabs
// closed with "关闭所有标签", a common folder's page shown before.
TEST(ClosingRun, TheCloseButtonEndsTheProgramWhateverIsOpen) {
    QTemporaryDir folder(QDir::homePath() + "/closing-XXXXXX");
    for (const char* scenario : {"split", "ai", "tabs", "folder"}) {
        const ChildRun run = runChild(scenario, folder.path(), false);
        EXPECT_TRUE(run.finished) << scenario << "\n" << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << scenario << "\n" << run.output.toStdString();
    }
}

// SIGTERM with three tabs: no question holds it, the process ends, the note made is in its file
// and the reading position is stored. How long the end takes is measured by
// bench/sigterm_exit_bench.
TEST(ClosingRun, SigtermClosesEveryTabSavesAndEnds) {
    QTemporaryDir folder(QDir::homePath() + "/closing-XXXXXX");
    const ChildRun run = runChild("signal", folder.path(), true);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains("closing-run: asked")) << run.output.toStdString();
    const auto printed = [&run](const QString& what) {
        const QRegularExpression line("closing-run: " + what + " (.+)\n");
        return line.match(run.output).captured(1);
    };
    QFile notes(printed("notes"));
    ASSERT_TRUE(notes.open(QIODevice::ReadOnly)) << run.output.toStdString();
    EXPECT_EQ(notes.readAll().count("<Item "), 1);
    PublicDatabase database;
    ASSERT_TRUE(database.open(PublicDatabase::defaultFolder(), "closing-run"));
    const QJsonObject position =
        QJsonDocument::fromJson(database.getLastReadPos(printed("document")).toUtf8()).object();
    EXPECT_EQ(position.value("page").toInt(), 4)
        << QJsonDocument(position).toJson().toStdString();
}
