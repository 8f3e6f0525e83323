// Commands that need a document's digest, given before it is in, on a file system that answers
// slowly: the window's thread neither reads the document nor waits for the digest's read; the
// command is answered once, when the digest has come.
#include "translationwindow.h"
#include "dialoganswers.h"
#include "eventwait.h"
#include "fakeservices.h"
#include "menupress.h"
#include "servedmainwindow.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/notelist/notelistwidget.h"
#include "document/mdichildleftsidewidget.h"
#include "pageview/view/pagerender.h"
#include "foundation/files/documentdigest.h"
#include "foundation/files/fileidentity.h"

#include <slowpaper.h>

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using translationtest::TranslationWindowTest;

class SlowDigestTest : public TranslationWindowTest {
protected:
    void SetUp() override {
        testsupport::startServices(services);
        TranslationWindowTest::SetUp();
    }
    FakeServices services;
};

// A command given in a window: the answers it has had so far.
struct Command {
    const char* name;
    std::function<std::function<QStringList()>(MdiChild*, const QString& folder,
                                               ScopedDialogAnswers& answers)>
        give;
};

TEST_F(SlowDigestTest, ACommandBeforeTheDigestIsAnsweredOnceItCameWithoutTheWindowWaiting) {
    const Command commands[] = {
        // The AI page asks for the document's digest through its bridge.
        {"ai page", [](MdiChild* w, const QString&, ScopedDialogAnswers&) {
             w->showAIAssistant(true);
             ShowUrlForm* pane = w->aiAssistantView();
             if (!pane)
                 return std::function<QStringList()>([] { return QStringList{"no pane"}; });
             FakeViews::of(*pane)->mainFrameLoaded();
             auto sent = std::make_shared<QSignalSpy>(pane, &ShowUrlForm::sigSendMessageToJS);
             call(pane, QStringLiteral("zekGetFileQueryInfo"), {QStringLiteral("onInfo")});
             return std::function<QStringList()>([sent] {
                 QStringList md5s;
                 for (const QList<QVariant>& m : *sent)
                     if (m.at(0).toString() == QStringLiteral("onInfo"))
                         md5s << QJsonDocument::fromJson(m.at(1).toString().toUtf8())
                                     .object()
                                     .value(QStringLiteral("fileMd5"))
                                     .toString();
                 return md5s;
             });
         }},
        // The note list's export of the note file, through its button's menu.
        {"note export", [](MdiChild* w, const QString& folder, ScopedDialogAnswers& answers) {
             auto boxes = std::make_shared<QStringList>();
             answers.push(folder + QStringLiteral("/exported"));
             answers.push([boxes](const ModalRequest& request) {
                 for (QLabel* label : request.dialog->findChildren<QLabel*>())
                     if (!label->text().isEmpty())
                         *boxes << label->text();
                 return QVariant(int(QDialog::Accepted));
             });
             // A note drawn before the digest came: the list's export has something to export.
             NoteObject* mark = createNoteObject(1);
             mark->page = 1;
             mark->id = "slow-mark";
             mark->rects = {QRect(6000, 10000, 8000, 1200)};
             w->getPageRender(0)->addObject(mark, true, true);
             // The note list's tab opened as a user opens it, then its export button pressed.
             QTest::mouseClick(w->leftSideWidget()->tabButton(1), Qt::LeftButton);
             EXPECT_TRUE(testsupport::waitFor([w] { return w->notelistWidget()->isVisible(); }));
             auto* button = w->notelistWidget()->findChild<QPushButton*>(
                 QStringLiteral("pbt_nl_export"));
             EXPECT_TRUE(button && testsupport::pressAndChoose(button, QStringLiteral("仅导出标注")));
             return std::function<QStringList()>([boxes] { return *boxes; });
         }},
    };
    const qint64 pid = QCoreApplication::applicationPid();
    ScopedDialogAnswers dialogs;
    unsigned seed = 170;
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        testsupport::SlowPaper paper(dir.path(), QString::fromLatin1(command.name), ++seed);
        if (!paper.mounted())
            GTEST_SKIP() << "no FUSE mount here (needs /dev/fuse and the right to mount)";
        // As the program opens it: the digest is read from the opener's descriptor later.
        holdDocumentDigest(paper.path(), openRegularFile(paper.path()));
        MdiChild* w = makeWindowBeforeDigest(paper.path());
        const int before = paper.readCount();

        const std::function<QStringList()> answers = command.give(w, dir.path(), dialogs);
        EXPECT_TRUE(answers().isEmpty()) << "answered before the digest was read";
        EXPECT_TRUE(documentDigestUnderWay(paper.path())) << "the window waited for the digest";
        ASSERT_TRUE(testsupport::waitFor([&] { return !answers().isEmpty(); }));
        EXPECT_FALSE(documentDigestUnderWay(paper.path()));
        EXPECT_EQ(answers().size(), 1);
        if (QString(command.name) == QLatin1String("ai page")) {
            QFile source(paper.sourcePath());
            ASSERT_TRUE(source.open(QIODevice::ReadOnly));
            EXPECT_EQ(answers().value(0),
                      QString::fromLatin1(
                          QCryptographicHash::hash(source.readAll(), QCryptographicHash::Md5)
                              .toHex()));
        }
        EXPECT_TRUE(paper.windowReads(pid, before).isEmpty())
            << "the window's thread read the document: "
            << paper.windowReads(pid, before).join(", ").toStdString();
        windows.clear();
        joinDocumentCloseThreads();
    }
}

} // namespace
