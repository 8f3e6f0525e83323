// The left area's panels in the running program: rows for notes drawn in a document that had
// none, the export button's menu opened by a press, the "..." button hiding annotations, and
// the information panel's header.
#include "documentwindowfixture.h"
#include "menupress.h"
#include "ribbonpress.h"

#include "annotations/notelist/notelistwidget.h"
#include "annotations/notelist/notewidget.h"
#include "annotations/model/notetypes.h"
#include "document/mdichildleftsidewidget.h"
#include "foundation/widgets/themehelper.h"
#include "ribbon/settings/themeswitch.h"

#include <dialoganswers.h>

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QUuid>
#include <eventwait.h>

namespace {

class MainWindowNoteList : public DocumentWindowTest {
protected:
    // A document of its own (notes are kept per document content), without notes.
    PageRender* openOwn(const QString& name) {
        const std::string unique = QUuid::createUuid().toString().toStdString();
        PageRender* view = open(makePdf(name, 2, [&](testsupport::PdfFixture& f, int) {
            f.text(40, 380, 8, unique);
        }));
        return view && testsupport::waitFor([view] { return !view->noteFilePath().isEmpty(); })
                   ? view
                   : nullptr;
    }

    // A rectangle (or the shape of tool) dragged with the ribbon's tool on page 1 at top
    // (points).
    void drawRectangle(PageRender* view, int top, QAction* tool = nullptr) {
        ASSERT_TRUE(testsupport::pressRibbonButton(*window, tool ? tool : actions().rectangleAct));
        QWidget* viewport = view->viewport();
        const QPoint from = viewportPoint(view, 1, 40, top);
        const QPoint to = viewportPoint(view, 1, 120, top + 30);
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, to, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }
};

} // namespace

TEST_F(MainWindowNoteList, NotesDrawnInADocumentWithoutNotesGetRowsAtOnce) {
    PageRender* view = openOwn("fresh.pdf");
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->objects().empty());
    NotelistWidget* list = window->activeMdiChild()->notelistWidget();
    ASSERT_TRUE(testsupport::waitFor([&] { return actions().rectangleAct->isEnabled(); }));
    for (int top : {80, 130, 180})
        drawRectangle(view, top);
    ASSERT_EQ(view->objects().size(), 3u);
    // No pointer ever entered the panel: the rows were made as the notes were.
    EXPECT_EQ(list->entries().size(), 3);
    EXPECT_EQ(list->shownCount(), 3);
}

TEST_F(MainWindowNoteList, TheExportButtonOpensItsMenuAndTheDotsButtonHidesAnnotations) {
    PageRender* view = openOwn("export.pdf");
    ASSERT_NE(view, nullptr);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(testsupport::waitFor([&] { return actions().rectangleAct->isEnabled(); }));
    drawRectangle(view, 80);
    ASSERT_EQ(view->objects().size(), 1u);
    QTest::mouseClick(child->leftSideWidget()->tabButton(1), Qt::LeftButton);
    NotelistWidget* list = child->notelistWidget();
    ASSERT_TRUE(testsupport::waitFor([list] { return list->isVisible(); }));
    auto* exportButton = list->findChild<QPushButton*>(QStringLiteral("pbt_nl_export"));
    ASSERT_TRUE(exportButton && exportButton->isEnabled());

    // The save box proposes a name beside the document, never one in the working folder.
    const struct {
        QString entry, proposed, answer, written;
    } cases[] = {
        {QStringLiteral("仅导出标注"), dir.filePath("export.xml"), dir.filePath("notes"),
         dir.filePath("notes.xml")},
        {QStringLiteral("将标注合并到原文并导出"), dir.filePath("export_带标注.pdf"),
         dir.filePath("merged"), dir.filePath("merged.pdf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        ScopedDialogAnswers answers;
        answers.push(c.answer);
        QStringList entries;
        ASSERT_TRUE(testsupport::pressAndChoose(exportButton, c.entry, &entries));
        EXPECT_EQ(entries, (QStringList{QStringLiteral("仅导出标注"),
                                        QStringLiteral("将标注合并到原文并导出")}));
        ASSERT_FALSE(answers.requests().isEmpty());
        EXPECT_EQ(answers.requests()[0].kind, ModalRequest::SaveFile);
        EXPECT_EQ(answers.requests()[0].folder, c.proposed);
        EXPECT_TRUE(testsupport::waitFor([&] { return QFileInfo(c.written).size() > 0; }));
    }
    QFile xml(dir.filePath("notes.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(xml.readAll().count("<Item "), 1);

    // "..." is the ribbon's show/hide command: a click hides, the next shows again.
    QToolButton* dots = list->visualNoteToolButton();
    QAction* showNote = actions().actionShowNote;
    ASSERT_EQ(dots->defaultAction(), showNote);
    ASSERT_EQ(showNote->text(), QStringLiteral("隐藏标注"));
    QTest::mouseClick(dots, Qt::LeftButton);
    EXPECT_EQ(showNote->text(), QStringLiteral("显示标注"));
    EXPECT_FALSE(view->notesVisible());
    QTest::mouseClick(dots, Qt::LeftButton);
    EXPECT_EQ(showNote->text(), QStringLiteral("隐藏标注"));
    EXPECT_TRUE(view->notesVisible());
}

TEST_F(MainWindowNoteList, TheInformationPanelsHeaderNamesThePanel) {
    ASSERT_NE(open(makePdf("info.pdf", 1)), nullptr);
    MdiChild* child = window->activeMdiChild();
    QTest::mouseClick(child->leftSideWidget()->tabButton(4), Qt::LeftButton);
    auto* header = child->findChild<QLabel*>(QStringLiteral("label_ar_title"));
    ASSERT_NE(header, nullptr);
    ASSERT_TRUE(testsupport::waitFor([header] { return header->isVisible(); }));
    EXPECT_EQ(header->text(), QStringLiteral("文档信息"));
}

// A sticky note placed with the ribbon's note tool has a row, drawn with the ellipse's circle
// as the ellipse's own row is, in both themes.
TEST_F(MainWindowNoteList, AStickyNotesRowShowsTheCirclePicture) {
    PageRender* view = openOwn("sticky.pdf");
    ASSERT_NE(view, nullptr);
    MdiChild* child = window->activeMdiChild();
    ASSERT_TRUE(testsupport::waitFor([&] { return actions().noteAct->isEnabled(); }));
    ASSERT_TRUE(testsupport::pressRibbonButton(*window, actions().noteAct));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, viewportPoint(view, 1, 200, 120));
    drawRectangle(view, 200, actions().ellipseAct);
    ASSERT_EQ(view->objects().size(), 2u);
    QTest::mouseClick(child->leftSideWidget()->tabButton(1), Qt::LeftButton);
    NotelistWidget* list = child->notelistWidget();
    ASSERT_TRUE(testsupport::waitFor([list] { return list->isVisible(); }));
    const auto picture = [list](int type) {
        for (auto* row : list->findChildren<NoteWidget*>())
            if (row->type() == type)
                return row->findChild<QLabel*>(QStringLiteral("label_pic"))->grab().toImage();
        return QImage();
    };
    const auto inkPixels = [](const QImage& image) {
        const QColor ground = image.pixelColor(0, 0);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixelColor(x, y) != ground ? 1 : 0;
        return count;
    };
    const int appearance = ThemeHelper::appearance();
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        window->findChild<ThemeSwitch*>()->switchTheme(theme);
        QApplication::processEvents();
        const QImage note = picture(XOB_NOTE);
        const QImage ellipse = picture(XOB_ELLIPSE);
        ASSERT_FALSE(note.isNull());
        ASSERT_FALSE(ellipse.isNull());
        EXPECT_GT(inkPixels(ellipse), 20) << "the circle is drawn";
        EXPECT_EQ(note, ellipse);
    }
    window->findChild<ThemeSwitch*>()->switchTheme(appearance == 0 ? 1 : appearance);
}
