// Annotations through the main window: markups from the text menu over several pages, the
// bookmark, undo and redo from the ribbon with the note file after each step, links followed
// by a click, the cloud upload command's look, and the note list's rows.
#include "documentwindowfixture.h"

#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/model/notetypes.h"
#include "annotations/notelist/notelistwidget.h"
#include "annotations/notelist/notewidget.h"
#include "annotations/objects/linkobject.h"
#include "annotations/widgets/notesetupsimple.h"
#include "annotations/xml/notexml.h"
#include "foundation/files/notepaths.h"
#include "foundation/widgets/frame/stylemdiarea.h"
#include "foundation/process/processstate.h"
#include "urlcatcher.h"

#include <accentpages.h>

#include <ribbonpress.h>

#include <dialoganswers.h>

#include <QCursor>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTextEdit>
#include <QUuid>
#include <cstdlib>
#include <memory>
#include <QToolButton>
#include <eventwait.h>

namespace {

class MainWindowAnnotations : public DocumentWindowTest {
protected:
    static int itemsInFile(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return -1;
        return f.readAll().count("<Item ");
    }

    static QAction* textMenuEntry(PageRender* view, const QString& text) {
        for (QAction* a : view->textMenu()->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }

    // Every page shown, then a drag of the text tool from page first's line to page last's.
    void selectLines(PageRender* view, int first, int last) {
        view->setZoomPercent(25);
        ASSERT_TRUE(testsupport::waitFor([&] { return view->lastVisiblePage() >= last; }));
        window->selectText();
        QWidget* viewport = view->viewport();
        const QPoint from = viewportPoint(view, first, 38, 55);
        const QPoint to = viewportPoint(view, last, 200, 62);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        view->textMenu()->hide();
    }

    // A document of its own (notes are kept per document content), its notes loaded.
    PageRender* openOwn(const QString& name, int pages) {
        const std::string unique = QUuid::createUuid().toString().toStdString();
        PageRender* view = open(makePdf(name, pages, [&](testsupport::PdfFixture& f, int) {
            f.text(40, 380, 8, unique);
        }));
        return view && notesLoaded(view) ? view : nullptr;
    }

    // The document's notes were loaded (its note file is known).
    static bool notesLoaded(PageRender* view) {
        return testsupport::waitFor([view] { return !view->noteFilePath().isEmpty(); });
    }
};

} // namespace

TEST_F(MainWindowAnnotations, TheTextMenuHighlightsEverySelectedPageWithOneRecordEach) {
    PageRender* view = open(makePdf("marks.pdf", 5));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    MdiChild* child = window->activeMdiChild();
    selectLines(view, 2, 4);
    ASSERT_EQ(view->textSelections().size(), 3u);
    QAction* highlight = textMenuEntry(view, QStringLiteral("高亮"));
    ASSERT_NE(highlight, nullptr);
    for (const char* name : {"下划线", "波浪线", "删除线"})
        EXPECT_TRUE(textMenuEntry(view, QString::fromUtf8(name))->isEnabled()) << name;
    ASSERT_TRUE(highlight->isEnabled());
    highlight->trigger();

    ASSERT_EQ(view->objects().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->objects()[i]->type, XOB_HIGHLIGHT);
        EXPECT_EQ(view->objects()[i]->page, i + 2);
        EXPECT_TRUE(view->objects()[i]->description.contains(QString("Page %1").arg(i + 2)));
    }
    EXPECT_FALSE(view->hasTextSelection());
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 3);
    // The new markup shows its quick bar (the preference is on by default) and the note list
    // lists all three.
    ASSERT_NE(view->quickBar(), nullptr);
    EXPECT_TRUE(view->quickBar()->isVisible());
    EXPECT_EQ(child->notelistWidget()->entries().size(), 3);

    // One record per object: three undos through the ribbon empty the document.
    QAction* undo = actions().undoAct;
    QAction* redo = actions().redoAct;
    ASSERT_TRUE(testsupport::waitFor([&] { return undo->isEnabled(); }));
    EXPECT_FALSE(redo->isEnabled());
    for (int left = 2; left >= 0; --left) {
        undo->trigger();
        EXPECT_EQ(int(view->objects().size()), left);
        EXPECT_EQ(itemsInFile(view->noteFilePath()), left);
        EXPECT_EQ(child->notelistWidget()->entries().size(), left);
    }
    EXPECT_TRUE(testsupport::waitFor([&] { return !undo->isEnabled() && redo->isEnabled(); }));
    redo->trigger();
    EXPECT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);
    EXPECT_TRUE(testsupport::waitFor([&] { return undo->isEnabled() && redo->isEnabled(); }));
}

// An underline sits under its line's text also where the line holds a letter of a math font
// whose glyph boxes reach near an em below the baseline (a TeX symbol font's): the same line in
// plain letters, page 1, and with the math letter, page 2, are underlined at one height, and
// the note file keeps that rectangle.
TEST_F(MainWindowAnnotations, AnUnderlineOverAMathLetterSitsWhereAPlainLinesDoes) {
    const QString path = dir.filePath("mathline.pdf");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string pdf = testsupport::accentShapesPdf(
            {testsupport::accentShape("marks beside letters stay"),
             testsupport::accentShape("a math italic letter from a font with a tall box")});
        file.write(pdf.data(), qint64(pdf.size()));
    }
    PageRender* view = open(path);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    ASSERT_TRUE(testsupport::waitFor([&] { return view->lastVisiblePage() >= 2; }));
    for (int page = 1; page <= 2; ++page) {
        window->selectText();
        const QPoint from = viewportPoint(view, page, 38, 47);
        const QPoint to = viewportPoint(view, page, 150, 47);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        QMenu* menu = view->textMenu();
        ASSERT_TRUE(testsupport::waitFor([&] { return menu->isVisible(); })) << page;
        QAction* underline = textMenuEntry(view, QString::fromUtf8("下划线"));
        ASSERT_NE(underline, nullptr);
        ASSERT_TRUE(underline->isEnabled()) << page;
        // The entry pressed in the menu the selection opened, as the user presses it.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(underline).center());
        ASSERT_TRUE(testsupport::waitFor([&] { return int(view->objects().size()) == page; }))
            << page;
    }
    const NoteObject* plain = view->objects()[0];
    const NoteObject* math = view->objects()[1];
    EXPECT_EQ(math->description, QString::fromUtf8("Let \U0001D434 be"));
    ASSERT_EQ(plain->rects.size(), 1u);
    ASSERT_EQ(math->rects.size(), 1u);
    // Page units, 1/100 point: within a quarter point of the plain line's bottom.
    EXPECT_NEAR(math->rects[0].bottom(), plain->rects[0].bottom(), 25)
        << "plain " << plain->rects[0].bottom() << ", math " << math->rects[0].bottom();
    // What the next start reads: the note file's rectangles are the ones made.
    QFile file(view->noteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray xml = file.readAll();
    std::vector<NoteObject*> stored;
    std::map<int, PageNotes> byPage;
    std::map<int, int> rotations;
    EXPECT_TRUE(readNotesXml(xml.constData(), xml.size(), stored, byPage, rotations, false));
    ASSERT_EQ(stored.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_EQ(stored[k]->rects, view->objects()[k]->rects) << k;
    qDeleteAll(stored);
}

TEST_F(MainWindowAnnotations, WithoutTheToolbarPreferenceANewMarkupShowsNoQuickBar) {
    window->preferences().showAnnotationToolbar = false;
    PageRender* view = open(makePdf("quiet.pdf", 2));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    selectLines(view, 1, 1);
    window->addNoteUnderLineText(); // with a selection the command marks at once
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(view->objects()[0]->type, XOB_UNDERLINE);
    EXPECT_TRUE(!view->quickBar() || !view->quickBar()->isVisible());
}

TEST_F(MainWindowAnnotations, TheBookmarkCommandMarksThePageOnceAndUndoesThroughTheRibbon) {
    PageRender* view = open(makePdf("bookmark.pdf", 3));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    QAction* bookmark = actions().bookmarkAct;
    ASSERT_TRUE(testsupport::waitFor([&] { return bookmark->isEnabled(); }));
    bookmark->trigger();
    bookmark->trigger();
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(view->objects()[0]->type, XOB_BOOKMARK);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);
    actions().undoAct->trigger();
    EXPECT_TRUE(view->objects().empty());
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 0);
}

TEST_F(MainWindowAnnotations, RibbonDrawingAndTextToolsMakeAnnotationsThatTheQuickBarDeletes) {
    // Notes are kept per document content: this run's document is its own.
    const std::string unique = QUuid::createUuid().toString().toStdString();
    PageRender* view = open(makePdf("drawn.pdf", 2, [&](testsupport::PdfFixture& f, int) {
        f.text(40, 380, 8, unique);
    }));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(notesLoaded(view));
    ASSERT_TRUE(view->objects().empty());
    QWidget* viewport = view->viewport();
    QAction* rectangle = actions().rectangleAct;
    ASSERT_TRUE(testsupport::waitFor([&] { return rectangle->isEnabled(); }));
    rectangle->trigger();
    const QPoint from = viewportPoint(view, 1, 40, 80);
    const QPoint to = viewportPoint(view, 1, 120, 140);
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(view->objects()[0]->type, XOB_RECTANGLE);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);

    // A text box from the ribbon, typed into, joins the document when the hand tool is chosen
    // from the page menu.
    actions().textBoxAct->trigger();
    const QPoint box = viewportPoint(view, 1, 40, 200);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, box);
    QTextEdit* editor = view->getFreeTextEdit();
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, "boxed");
    QAction* hand = nullptr;
    for (QAction* a : view->pageMenu()->actions())
        if (a->text() == QStringLiteral("手形工具"))
            hand = a;
    ASSERT_NE(hand, nullptr);
    hand->trigger();
    EXPECT_FALSE(editor->isVisible());
    ASSERT_EQ(view->objects().size(), 2u);
    EXPECT_EQ(view->objects()[1]->type, XOB_TEXTBOX);
    EXPECT_EQ(view->objects()[1]->description, QStringLiteral("boxed"));
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 2);
    EXPECT_EQ(window->activeMdiChild()->notelistWidget()->entries().size(), 2);

    // The quick bar of the selected rectangle deletes it; the ribbon's undo brings it back.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, viewportPoint(view, 1, 40, 110));
    ASSERT_EQ(view->selectedObject(), view->objects()[0]);
    NoteSetupSimple* bar = view->quickBar();
    ASSERT_TRUE(bar && bar->isVisible());
    QTest::mouseClick(bar->button(QStringLiteral("deleteobjct")), Qt::LeftButton);
    ASSERT_EQ(view->objects().size(), 1u);
    EXPECT_EQ(itemsInFile(view->noteFilePath()), 1);
    actions().undoAct->trigger();
    EXPECT_EQ(view->objects().size(), 2u);
}

// A link that cannot be selected (as the document's own links are) runs its target on a click
// of the hand tool: a page, an attachment of the document, a web address at once, a file
// address only after the user's yes.
TEST_F(MainWindowAnnotations, AClickOnALinkRunsItsTarget) {
    PageRender* view = openOwn("links.pdf", 3);
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* type;
        const char* subType;
        const char* aim;
    };
    const Case cases[] = {
        {"FileLink", "inside", "data.txt"},
        {"UrlLink", "", "https://example.org/paper"},
        {"UrlLink", "", "file:///tmp/run.sh"},
        {"PageLink", "", "3:0:0:100"},
    };
    QList<NoteObject*> links;
    for (int i = 0; i < 4; ++i) {
        auto* link = new LinkObject(0xFF0000FFu);
        link->selectable = false;
        link->page = 1;
        link->rects = {QRect(4000, 10000 + 3000 * i, 8000, 2000)};
        LinkTarget target;
        target.Type = QString::fromUtf8(cases[i].type);
        target.SubType = QString::fromUtf8(cases[i].subType);
        target.Aim = QString::fromUtf8(cases[i].aim);
        link->addTarget(target);
        links << link;
    }
    view->addObjectList(links);
    actions().handAct->trigger();
    UrlCatcher desktop({"https", "file"});
    QSignalSpy attachments(view, &PageRender::SIG_OpenAttachFile);
    ScopedDialogAnswers answers;
    answers.push(int(QMessageBox::No));
    auto click = [&](int i) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          viewportPoint(view, 1, 80, 110 + 30 * i));
    };

    click(0);
    ASSERT_EQ(attachments.count(), 1);
    EXPECT_EQ(attachments[0][0].toString(), QStringLiteral("data.txt"));
    EXPECT_EQ(attachments[0][1].toInt(), 1);
    click(1);
    EXPECT_EQ(desktop.urls, QList<QUrl>{QUrl("https://example.org/paper")});
    EXPECT_TRUE(answers.requests().isEmpty()); // the web opens without a question
    click(2);
    ASSERT_EQ(answers.requests().size(), 1); // asked, and refused
    EXPECT_EQ(answers.requests()[0].kind, ModalRequest::Question);
    EXPECT_EQ(desktop.urls.size(), 1);
    EXPECT_EQ(view->selectedObject(), nullptr); // links are followed, never selected
    click(3);
    EXPECT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 3; }));
}

// The cloud upload command's look follows the document's cloud state: the opener's state, a
// saved change, the upload's results and a running upload.
TEST_F(MainWindowAnnotations, TheUploadCommandShowsTheDocumentsCloudState) {
    PageRender* view = openOwn("cloudlook.pdf", 2);
    ASSERT_NE(view, nullptr);
    QAction* upload = actions().uploadCloudAct;
    auto looks = [&](bool enabled, const char* tip, int icon) {
        EXPECT_TRUE(testsupport::waitFor([&] { return upload->isEnabled() == enabled; })) << tip;
        EXPECT_EQ(upload->toolTip(), QString::fromUtf8(tip));
        ASSERT_GT(g_cloudStatusIcons.size(), icon);
        EXPECT_EQ(upload->icon().cacheKey(), g_cloudStatusIcons[icon]->cacheKey()) << tip;
    };
    auto setState = [&](int state) {
        window->activeMdiChild()->setFileKind(state);
        emit view->updateActionsSignal(view);
    };
    setState(0);
    looks(true, "上传到云", 0);
    // A refresh that finds the look as it was leaves the command alone: every change has its
    // buttons lay themselves out and repaint (the page box's refresh at each page turn).
    QSignalSpy changed(upload, &QAction::changed);
    emit view->updateActionsSignal(view);
    EXPECT_EQ(changed.count(), 0);

    view->setFileKind(1); // as the opener marks a document from the cloud drive
    setState(3);
    looks(false, "已更新最新版本到云", 1);
    actions().bookmarkAct->trigger(); // a saved change
    EXPECT_EQ(view->cloudNoteState(), 6);
    looks(true, "文档有修改，点击立即更新最新版本到云", 2);
    setState(7);
    looks(false, "文档有修改，正在上传到云", 2);
    {
        ScopedDialogAnswers answers;
        view->uploadFileNoteToHWCloudResult(false);
        EXPECT_EQ(answers.requests().size(), 1);
    }
    looks(true, "文档有修改，点击立即更新最新版本到云", 2);
    view->uploadFileNoteToHWCloudResult(true);
    looks(false, "已更新最新版本到云", 1);
    setState(1);
    looks(false, "上传到云", 0);
}

// The note list's rows reach the view: choosing a row shows its annotation's page, and an
// annotation clicked in the view becomes the list's current row.
TEST_F(MainWindowAnnotations, TheNoteListAndTheViewSelectEachOthersAnnotations) {
    PageRender* view = openOwn("rows.pdf", 5);
    ASSERT_NE(view, nullptr);
    NotelistWidget* list = window->activeMdiChild()->notelistWidget();
    for (int page : {1, 4}) {
        NoteObject* o = createNoteObject(XOB_RECTANGLE);
        o->page = page;
        o->rects = {QRect(4000, 8000, 6000, 4000)};
        view->addObject(o, true, true);
    }
    list->enableLoading();
    ASSERT_EQ(list->entries().size(), 2);
    ASSERT_EQ(view->currentPage(), 1);

    list->selectItemAt(1);
    EXPECT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 4; }));

    list->selectItemAt(0);
    ASSERT_TRUE(testsupport::waitFor([view] { return view->currentPage() == 1; }));
    actions().handAct->trigger();
    NoteObject* first = view->objects()[0];
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(view, 1, 40, 100)); // its frame
    ASSERT_EQ(view->selectedObject(), first);
    auto* row = qobject_cast<NoteWidget*>(
        list->listWidget()->itemWidget(list->listWidget()->currentItem()));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->id(), QString::fromStdString(first->id));
}

// An annotation made before the document's digest is in (the digest names the note file, and
// is read after the first page) is written together with the notes stored for the document by
// an earlier run: once the digest comes while the window stays open, and when the window is
// closed at once, before it came.
TEST_F(MainWindowAnnotations, AnAnnotationMadeBeforeTheDigestIsKeptWithTheStoredNotes) {
    for (const bool closeAtOnce : {false, true}) {
        SCOPED_TRACE(closeAtOnce ? "closed at once" : "left open");
        const std::string unique = QUuid::createUuid().toString().toStdString();
        const QString path = makePdf(closeAtOnce ? "closed.pdf" : "kept.pdf", 2,
                                     [&](testsupport::PdfFixture& f, int) {
                                         f.text(40, 380, 8, unique);
                                     });
        const QString noteFile = getNoteXmlPath(path, false, QString());
        {
            std::unique_ptr<NoteObject> stored(createNoteObject(XOB_RECTANGLE));
            stored->page = 2;
            stored->id = "stored-1";
            stored->rects = {QRect(4000, 8000, 6000, 4000)};
            int length = 0;
            char* xml = writeNotesXml({stored.get()}, &length);
            ASSERT_NE(xml, nullptr);
            QFile file(noteFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(xml, length);
            std::free(xml);
        }
        // Opened as a user opens it: nothing here asks for the digest.
        ASSERT_EQ(window->openFile(path), 1);
        PageRender* view = window->activeMdiChild()->getPageRender(0);
        ASSERT_TRUE(view->noteFilePath().isEmpty()) << "the digest was in before the note";
        NoteObject* made = createNoteObject(XOB_RECTANGLE);
        made->page = 1;
        made->id = "made-1";
        made->rects = {QRect(4000, 8000, 6000, 4000)};
        view->addObject(made, true, true);
        if (closeAtOnce)
            window->mdiArea()->subWindowList().at(0)->close();
        const auto both = [&] {
            QFile file(noteFile);
            const QByteArray xml = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            return xml.contains("stored-1") && xml.contains("made-1");
        };
        EXPECT_TRUE(closeAtOnce ? both() : testsupport::waitFor(both))
            << noteFile.toStdString();
        if (!closeAtOnce)
            EXPECT_EQ(view->objects().size(), 2u);
        window->mdiArea()->closeAllSubWindows();
    }
}

// The selection's menu opens after a drag of the text tool; a click on a ribbon button beside
// it, delivered through the window as the windowing system delivers it (the open menu sees it
// first), closes the menu and marks the selection at once. The mark's text ends where the drag
// did: a drag that stops on the first stroke of "of" (14 pt, from 88.3 pt) takes none of it.
TEST_F(MainWindowAnnotations, ARibbonButtonClickedBesideTheSelectionMenuMarksTheSelection) {
    const struct {
        QAction* MainActions::*action;
        int type;
        double toX; // points
        const char* text;
    } cases[] = {{&MainActions::highlightAct, XOB_HIGHLIGHT, 200, "Page 1 of the paper"},
                 {&MainActions::underlineAct, XOB_UNDERLINE, 89, "Page 1 "}};
    window->preferences().showAnnotationToolbar = false;
    PageRender* view = openOwn("beside.pdf", 1);
    ASSERT_NE(view, nullptr);
    clickRibbonTab("标注"); // its markup buttons stand within the window
    QWindow* handle = window->windowHandle();
    const auto inWindow = [&](double x, double y) {
        return view->viewport()->mapTo(window.get(), viewportPoint(view, 1, x, y));
    };
    for (const auto& c : cases) {
        window->selectText();
        QTest::mousePress(handle, Qt::LeftButton, {}, inWindow(38, 55));
        QTest::mouseMove(handle, inWindow((38 + c.toX) / 2, 58));
        QTest::mouseMove(handle, inWindow(c.toX, 57));
        QCursor::setPos(handle->mapToGlobal(inWindow(c.toX, 57))); // the menu opens at the pointer
        QTest::mouseRelease(handle, Qt::LeftButton, {}, inWindow(c.toX, 57));
        ASSERT_TRUE(testsupport::waitFor([&] { return view->textMenu()->isVisible(); }));
        const size_t before = view->objects().size();
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().*c.action,
                                                   testsupport::PressRoute::Window));
        ASSERT_TRUE(testsupport::waitFor([&] { return view->objects().size() == before + 1; }))
            << c.type;
        EXPECT_EQ(view->objects().back()->type, c.type);
        EXPECT_EQ(view->objects().back()->description, QString::fromUtf8(c.text));
        EXPECT_FALSE(view->textMenu()->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}
