// The note list panel offscreen over factory objects: order, batches, headers, collapse,
// removal, attachment rows, selection, export names and the import result.
#include "annotations/model/notefactory.h"
#include "annotations/model/noteobject.h"
#include "annotations/notelist/notelistwidget.h"
#include "annotations/notelist/notepagewidget.h"
#include "annotations/notelist/notewidget.h"
#include "annotations/objects/linkobject.h"
#include "document/attachmentobject.h"

#include <dialoganswers.h>

#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each test gets a fresh panel and its own store of notes. A test makes notes with make() or
// link(), hands them to the panel as raw pointers, and reads the result back through rows(),
// header(), row() and headerCount().
class NotelistTest : public ::testing::Test {
protected:
    // QSignalSpy keeps signal arguments as QVariants, so the pointer type has to be registered
    // before a spy can record it and a test can read it back.
    void SetUp() override { qRegisterMetaType<NoteObject*>("NoteObject*"); }

    // The fixture keeps ownership and the caller gets a plain pointer, which stays valid after the
    // panel drops the entry.
    NoteObject* make(int page, int type = 1, const QString& desc = QString()) {
        objects.emplace_back(createNoteObject(type));
        NoteObject* o = objects.back().get();
        o->page = page;
        // The size is read after the insertion, so ids run from id1 in order of creation, whatever
        // the page. The expected row lists depend on this.
        o->id = "id" + std::to_string(objects.size());
        o->description = desc;
        o->date = "2024-05-06 07:08:09 +0800";
        return o;
    }

    // The static cast relies on the factory returning a LinkObject for type 9; another type passed
    // to make() here would make the cast invalid.
    NoteObject* link(int page, const QString& kind, const QString& aim) {
        NoteObject* o = make(page, 9);
        LinkTarget t;
        t.Type = kind;
        t.Aim = aim;
        static_cast<LinkObject*>(o)->addTarget(t);
        return o;
    }

    // The list's rows as "P<page>" for headers and the note id for annotation rows.
    QStringList rows() const {
        // Walks the list from top to bottom, so the result shows how headers and notes interleave.
        // Collapsed rows are still included, because hiding a row does not take it out of the
        // list.
        QStringList out;
        QListWidget* list = panel.listWidget();
        for (int r = 0; r < list->count(); ++r) {
            QWidget* w = list->itemWidget(list->item(r));
            if (auto* h = qobject_cast<NotePageWidget*>(w))
                out << QStringLiteral("P%1").arg(h->page());
            else if (auto* n = qobject_cast<NoteWidget*>(w))
                out << n->id();
        }
        return out;
    }

    // Returns null when the page has no header; headerCount() and most tests use the result
    // unchecked, so the page must already have a row in the list.
    NotePageWidget* header(int page) const {
        for (auto* h : panel.findChildren<NotePageWidget*>())
            if (h->page() == page)
                return h;
        return nullptr;
    }

    NoteWidget* row(const QString& id) const {
        for (auto* n : panel.findChildren<NoteWidget*>())
            if (n->id() == id)
                return n;
        return nullptr;
    }

    QString headerCount(int page) const {
        return header(page)->findChild<QLabel*>(QStringLiteral("label_notes"))->text();
    }

    QPushButton* exportButton() const {
        return panel.findChild<QPushButton*>(QStringLiteral("pbt_nl_export"));
    }

    // Declared before the panel on purpose: members are destroyed in reverse order, so the panel
    // goes first and never outlives the notes it points to.
    std::vector<std::unique_ptr<NoteObject>> objects;
    NotelistWidget panel;
    QString lastBox;
    int lastWidth = 0;
};

} // namespace

TEST_F(NotelistTest, EntriesComeInPageOrderAndLaterArrivalsFollowTheirPage) {
    panel.enableLoading();
    // The notes become id1 on page 3, id2 on page 1, id3 on page 3 and id4 on page 2. Sorted by
    // page they read id2, id4, id1, id3, and the two on page 3 keep their order of arrival.
    for (int page : {3, 1, 3, 2})
        panel.AddItemToList(make(page));
    EXPECT_EQ(rows(), (QStringList{"P1", "id2", "P2", "id4", "P3", "id1", "id3"}));
    ASSERT_EQ(panel.entries().size(), 4);
    EXPECT_EQ(panel.entries()[2]->id, "id1");
    EXPECT_EQ(panel.entries()[3]->id, "id3");
    EXPECT_EQ(header(1)->findChild<QLabel*>(QStringLiteral("label_pnum"))->text(),
              QStringLiteral("第1页"));
    EXPECT_EQ(headerCount(3), QStringLiteral("2"));
    // The row shows the stored clock time eight hours on and without seconds: 07:08:09 becomes
    // 15:08.
    EXPECT_EQ(row(QStringLiteral("id1"))->dateText(), QStringLiteral("2024-05-06 15:08"));
}

TEST_F(NotelistTest, RowsAreMadeEightAtATimeAndHeadersCountEntriesWithoutRows) {
    // The list needs a real size and a shown window, or its scroll bar would have no range to
    // drive the second batch.
    panel.resize(360, 300);
    panel.show();
    for (int i = 0; i < 20; ++i)
        panel.AddItemToList(make(i < 12 ? 1 : 2));
    EXPECT_EQ(panel.listWidget()->count(), 0); // nothing until the view finished adding
    panel.enableLoading();
    EXPECT_EQ(panel.shownCount(), 8);
    // Eight note rows and the header of page 1; page 2 gets no header until one of its notes has a
    // row.
    EXPECT_EQ(rows().size(), 9);
    EXPECT_EQ(headerCount(1), QStringLiteral("12"));
    panel.AddItemToList(make(1)); // queued behind the page's entries that have no row yet
    EXPECT_EQ(panel.shownCount(), 8);
    EXPECT_EQ(headerCount(1), QStringLiteral("13"));
    QScrollBar* bar = panel.listWidget()->verticalScrollBar();
    // Lets the pending layout run so that the scroll bar has its range. With a maximum of 0,
    // setValue() would change nothing and no batch would be asked for.
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // Page 1 now holds 13 notes, so the second batch takes its last 5 and the first 3 of page 2.
    // That makes 16 notes and 2 headers, 18 rows, while the header of page 2 already counts all 8.
    EXPECT_EQ(panel.shownCount(), 16);
    EXPECT_EQ(headerCount(2), QStringLiteral("8"));
    EXPECT_EQ(rows().size(), 18);
}

TEST_F(NotelistTest, CollapsingHidesThePageAndLoadsPastItExpandingShowsItAgain) {
    for (int i = 0; i < 12; ++i)
        panel.AddItemToList(make(i < 6 ? 1 : 2));
    panel.enableLoading(); // 6 of page 1, 2 of page 2
    NotePageWidget* first = header(1);
    first->on_pbt_show_clicked();
    EXPECT_FALSE(first->findChild<QPushButton*>(QStringLiteral("pbt_show"))->property("expend").toBool());
    // Row 0 is the header, so row 1 is the first note of page 1.
    EXPECT_TRUE(panel.listWidget()->isRowHidden(1));
    EXPECT_EQ(panel.shownCount(), 12); // the batch went to page 2
    first->on_pbt_show_clicked();
    EXPECT_TRUE(first->findChild<QPushButton*>(QStringLiteral("pbt_show"))->property("expend").toBool());
    EXPECT_FALSE(panel.listWidget()->isRowHidden(1));
    EXPECT_EQ(panel.shownCount(), 12);
}

TEST_F(NotelistTest, RemovalDropsEmptyHeadersThenShowsTheEmptyState) {
    panel.enableLoading();
    NoteObject* a = make(1);
    NoteObject* b = make(2);
    panel.AddItemToList(a);
    panel.AddItemToList(b);
    EXPECT_TRUE(exportButton()->isEnabled());
    panel.RemoveItemFromList(a);
    EXPECT_EQ(rows(), (QStringList{"P2", "id2"}));
    panel.RemoveItemFromList(b);
    EXPECT_EQ(panel.listWidget()->count(), 0);
    EXPECT_FALSE(exportButton()->isEnabled());
    // isHidden() reads the widget's own flag. The panel is not shown in this test, so isVisible()
    // would be false for both widgets and tell them apart in no way.
    EXPECT_FALSE(panel.findChild<QWidget*>(QStringLiteral("notes_null"))->isHidden());
    EXPECT_TRUE(panel.findChild<QWidget*>(QStringLiteral("notes"))->isHidden());
}

TEST_F(NotelistTest, RemovingAnEntryWithoutRowLowersOnlyItsPageTotal) {
    for (int i = 0; i < 10; ++i)
        panel.AddItemToList(make(1));
    panel.enableLoading();
    // The tenth note is beyond the first batch of 8, so the entries and the page total fall to 9
    // while the rows stay at 8.
    panel.RemoveItemFromList(objects[9].get());
    EXPECT_EQ(panel.entries().size(), 9);
    EXPECT_EQ(panel.shownCount(), 8);
    EXPECT_EQ(header(1)->rowCount(), 8);
    EXPECT_EQ(headerCount(1), QStringLiteral("9"));
    panel.RemoveItemFromList(objects[0].get()); // a row: the header refreshes with the total
    EXPECT_EQ(headerCount(1), QStringLiteral("8"));
}

TEST_F(NotelistTest, OnlyFileLinksAreListedWithoutDeleteAndOpenOnDoubleClick) {
    panel.enableLoading();
    QSignalSpy linked(&panel, &NotelistWidget::SIG_LinkNoteObject);
    QSignalSpy open(&panel, &NotelistWidget::SIG_OpenAttachFile);
    QSignalSpy deleted(&panel, &NotelistWidget::deleteClicked);
    panel.AddItemToList(link(2, QStringLiteral("UrlLink"), QStringLiteral("https://a.example")));
    EXPECT_TRUE(panel.entries().isEmpty());
    NoteObject* file = link(2, QStringLiteral("FileLink"), QStringLiteral("data.PDF"));
    panel.AddItemToList(file);
    EXPECT_EQ(linked.count(), 1);
    NoteWidget* r = row(QString::fromStdString(file->id));
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->deleteButtonVisible());
    EXPECT_FALSE(r->findChild<QLabel*>(QStringLiteral("label_attach_pic"))->pixmap()->isNull());
    // The button is not visible on this row, so the signal is emitted by hand to check that the
    // panel does not pass it on.
    emit r->deleteClicked(r);
    EXPECT_EQ(deleted.count(), 0);
    QTest::mouseDClick(r, Qt::LeftButton);
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open[0][0].toString(), QStringLiteral("data.PDF"));
    EXPECT_EQ(open[0][1].toInt(), 2);
    // The new row and its header on page 1 push the attachment's row down, so the update below
    // must still reach it at its new place.
    panel.AddItemToList(make(1)); // a highlight listed above the attachment's row
    AttachmentObject record{QStringLiteral("data.PDF"), 0};
    panel.UpdateAttachItems(&record);
    // A time of 0 appears as the start of the epoch at eight hours ahead of UTC, here with
    // seconds, unlike the date of an ordinary note.
    EXPECT_EQ(r->dateText(), QStringLiteral("1970-01-01 08:00:00"));
}

TEST_F(NotelistTest, SelectionGoesBothWaysAndReachesHiddenEntries) {
    for (int i = 0; i < 12; ++i)
        panel.AddItemToList(make(i < 9 ? 1 : 2));
    panel.enableLoading();
    QSignalSpy selected(&panel, &NotelistWidget::rowitemSelectionChanged);
    // Index 10 is the second note of page 2. The first batch stops at index 7, so one more batch
    // has to come before the row can be selected.
    panel.selectItemAt(10); // no row yet: batches come until it has one
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].value<NoteObject*>(), panel.entries()[10]);
    EXPECT_EQ(qobject_cast<NoteWidget*>(panel.listWidget()->itemWidget(panel.listWidget()->currentItem()))->id(),
              QString::fromStdString(panel.entries()[10]->id));
    // An index past the end is ignored: no signal follows.
    panel.selectItemAt(99);
    EXPECT_EQ(selected.count(), 1);

    header(1)->on_pbt_show_clicked();
    panel.OnOutSelectItem(panel.entries()[0]); // the page opens again to show it
    EXPECT_TRUE(header(1)->isExpanded());
    EXPECT_FALSE(panel.listWidget()->isRowHidden(panel.listWidget()->currentRow()));
}

TEST_F(NotelistTest, SelectingAnEntryOfACollapsedPageStopsLoadingAndSelectsNothing) {
    for (int i = 0; i < 10; ++i)
        panel.AddItemToList(make(1));
    panel.enableLoading();
    header(1)->on_pbt_show_clicked();
    // Clears any current row first, so that the null check at the end speaks for selectItemAt()
    // alone.
    panel.listWidget()->setCurrentItem(nullptr);
    panel.selectItemAt(9);
    // Both notes without a row belong to the collapsed page, so no batch can give index 9 its row;
    // the search has to end instead of waiting for it.
    EXPECT_EQ(panel.shownCount(), 8);
    EXPECT_EQ(panel.listWidget()->currentItem(), nullptr);
}

TEST_F(NotelistTest, ExportOffersMergingBySuffixAndAppendsTheFilterExtension) {
    ScopedDialogAnswers answers;
    QSignalSpy exported(&panel, &NotelistWidget::exportNote);
    panel.setDocumentPath(QStringLiteral("/tmp/report.PDF"));
    QMenu* menu = exportButton()->menu();
    ASSERT_NE(menu, nullptr);
    answers.push(QStringLiteral("/tmp/out"));
    // Triggering the action directly works without any notes in the list. The second action is the
    // merging one, seen by the true flag in the signal.
    menu->actions()[1]->trigger();
    EXPECT_EQ(answers.requests().last().filter, QStringLiteral("PDF,(*.PDF)"));
    // Beside the document, under a name that does not replace it.
    EXPECT_EQ(answers.requests().last().folder, QStringLiteral("/tmp/report_带标注.PDF"));
    EXPECT_EQ(exported.last()[0].toString(), QStringLiteral("/tmp/out.PDF"));
    EXPECT_TRUE(exported.last()[1].toBool());

    panel.setDocumentPath(QStringLiteral("/tmp/paper.zek"));
    EXPECT_EQ(exportButton()->menu(), nullptr);
    panel.enableLoading();
    // click() does nothing on a disabled button, and the button is enabled only while the list has
    // entries.
    panel.AddItemToList(make(1));
    const struct { QString answer, emitted; } cases[] = {
        {QStringLiteral("/tmp/notes"), QStringLiteral("/tmp/notes.xml")},
        {QStringLiteral("/tmp/notes.XML"), QStringLiteral("/tmp/notes.XML")},
    };
    for (const auto& c : cases) {
        answers.push(c.answer);
        exportButton()->click();
        EXPECT_EQ(exported.last()[0].toString(), c.emitted);
        EXPECT_FALSE(exported.last()[1].toBool());
    }
    answers.push(QString()); // cancelled
    exportButton()->click();
    // One merged export and the two cases above make three; the cancelled dialog adds none.
    EXPECT_EQ(exported.count(), 3);
}

TEST_F(NotelistTest, AnImportIsJudgedByWhatItAdded) {
    panel.enableLoading();
    // Runs in place of the result box, while the dialog still exists, and keeps its last non-empty
    // label text and its width for the checks after the click.
    auto capture = [&](const ModalRequest& r) {
        QString text;
        for (QLabel* l : r.dialog->findChildren<QLabel*>())
            if (!l->text().isEmpty())
                text = l->text();
        lastBox = text;
        lastWidth = r.dialog->width();
        return QVariant(0);
    };
    // The second case shows that notes already listed do not count as imported; the third that a
    // web link counts although the list does not show it.
    struct Case {
        bool listHasNotes;
        int linksAdded;
        int notesAdded;
        QString text;
    } cases[] = {
        {false, 0, 0, QStringLiteral("导入失败，请检查标注文件")},
        {true, 0, 0, QStringLiteral("导入失败，请检查标注文件")},
        {false, 1, 0, QStringLiteral("导入成功")},
        {false, 0, 2, QStringLiteral("导入成功")},
    };
    QMap<QString, int> widths;
    for (const Case& c : cases) {
        panel.onStartLoadNewNotes();
        panel.enableLoading();
        if (c.listHasNotes)
            panel.AddItemToList(make(1));
        // Plays the part of the view: it adds the case's objects while the import signal is being
        // handled, before the panel judges the result.
        QMetaObject::Connection conn =
            QObject::connect(&panel, &NotelistWidget::importNewNote, [&](const QString&) {
                for (int i = 0; i < c.linksAdded; ++i)
                    panel.AddItemToList(link(1, QStringLiteral("UrlLink"), QStringLiteral("x")));
                for (int i = 0; i < c.notesAdded; ++i)
                    panel.AddItemToList(make(1));
            });
        // Made anew for each case, so the request list holds just this import's two dialogs: the
        // file choice, then the result box.
        ScopedDialogAnswers answers;
        answers.push(QStringLiteral("/tmp/in.xml"));
        answers.push(capture);
        panel.findChild<QPushButton*>(QStringLiteral("ptn_nl_import"))->click();
        // The panel outlives the loop pass, so a connection left in place would add this case's
        // objects to the next import as well.
        QObject::disconnect(conn);
        ASSERT_EQ(answers.requests().size(), 2);
        EXPECT_EQ(answers.requests()[0].title, QStringLiteral("选择文件"));
        EXPECT_EQ(answers.requests()[0].filter, QStringLiteral("xml(*.xml)"));
        EXPECT_EQ(lastBox, c.text);
        widths[c.text] = lastWidth;
    }
    // The failure box is 120 pixels wider than the success box (284 against 164).
    EXPECT_EQ(widths[QStringLiteral("导入失败，请检查标注文件")] - widths[QStringLiteral("导入成功")], 120);
}
