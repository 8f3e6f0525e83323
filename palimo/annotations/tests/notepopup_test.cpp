// The sticky note's pop-up, tooltip and properties dialog, and the quick annotation bar,
// offscreen over factory notes.
#include "annotations/model/notefactory.h"
#include "annotations/objects/annotationnote.h"
#include "annotations/widgets/noteattrdialog.h"
#include "annotations/widgets/notedisplaytext.h"
#include "annotations/widgets/noteinfowidget.h"
#include "annotations/widgets/notetooltip.h"
#include "annotations/widgets/notesetupsimple.h"
#include "annotations/attributes/noteattributes.h"
#include "annotations/objects/freetextobject.h"

#include <dialoganswers.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSettings>
#include <QToolButton>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The widget tests that need an annotation make one with createNoteObject, hand its raw pointer to
// the widget through setNoteObject, then drive the widget with direct calls, clicks or hand-made
// events and read back the annotation's fields, the child widgets and the signals. The annotation
// stays owned by the test, so a widget may change or report it but must not free it. Answers for a
// colour chooser are queued in ScopedDialogAnswers before the click that opens it. The last test
// also works on settings and a map of defaults that outlive it, so it resets them at its start and
// end.
std::unique_ptr<AnnotationNote> note()
{
    qRegisterMetaType<NoteObject*>("NoteObject*"); // for the signal spies
    std::unique_ptr<AnnotationNote> n(static_cast<AnnotationNote*>(createNoteObject(5)));
    n->page = 1;
    return n;
}

// Nineteen opaque white pictures, rows 0 to 18. Being fully opaque, they let the dialog test read
// the opacity straight from a preview pixel's alpha.
QList<QPixmap> icons()
{
    QList<QPixmap> list;
    for (int i = 0; i < 19; ++i) {
        QPixmap p(36, 36);
        p.fill(Qt::white);
        list << p;
    }
    return list;
}

} // namespace

// The offset is added to the stored time: 07:08:09 +0800 shows as 15:08:09, and 03:08:09 -0500
// falls back past midnight to 22:08:09 of the day before. A time without an offset is shown
// unchanged. The text needs its full 19 characters, and one that is long enough but no date also
// gives an empty string.
TEST(NoteDisplayText, DatesTakeTheOffsetTheirSuffixStates)
{
    struct Case {
        const char* stored;
        const char* shown;
    };
    for (Case c : {Case{"2024-05-06 07:08:09 +0800", "2024-05-06 15:08:09"},
                   Case{"2024-05-06 07:08:09 +0100", "2024-05-06 08:08:09"},
                   Case{"2024-05-06 03:08:09 -0500", "2024-05-05 22:08:09"},
                   Case{"2024-05-06 07:08:09", "2024-05-06 07:08:09"},
                   Case{"2024-05-06 07:08:0", ""}, // 18 characters
                   Case{"not a date at all here", ""}})
        EXPECT_EQ(noteDateText(c.stored), QString::fromUtf8(c.shown)) << c.stored;
    // Six Chinese characters, 18 bytes in UTF-8, are cut to five (15 bytes) plus dots, while
    // fifteen Latin letters, also 15 bytes, come back whole. The cut must fall between characters,
    // never inside one.
    EXPECT_EQ(noteAuthorText("研究者甲乙丙"), QString::fromUtf8("研究者甲乙..."));
    EXPECT_EQ(noteAuthorText("abcdefghijklmno"), "abcdefghijklmno");
}

TEST(NoteToolTipWidget, TextPlacementAndHover)
{
    QWidget view;
    view.resize(800, 600);
    view.show();
    auto* tip = new NoteToolTip(&view);
    auto n = note();
    n->description = QString(300, QLatin1Char('x'));
    n->author = "作者";
    n->setPosition(QPoint(7200, 14400)); // icon bottom-left at (96, 192) at 9600
    // Nothing paints the note here, so the icon size is set by hand; the placement above the icon
    // further down depends on it.
    n->lastIconSize = 25;
    tip->setNoteObject(n.get());
    EXPECT_EQ(tip->findChild<QLabel*>("noteToolTipText")->text(), QString(256, 'x') + "...");
    EXPECT_EQ(tip->findChild<QLabel*>("noteToolTipAuthor")->text(), QString::fromUtf8("作者"));
    tip->moveToObject(QPoint(0, 0), QPoint(0, 0), 9600);
    EXPECT_EQ(tip->pos(), QPoint(96, 197)); // 5 pixels under the icon
    tip->show();
    // The tooltip drives the note's hover flag: showing sets it and hiding clears it.
    EXPECT_TRUE(n->hover);
    tip->hide();
    EXPECT_FALSE(n->hover);

    // 43200 units are 576 pixels at this scale, which leaves 24 of the view's 600 below the icon.
    // The tooltip therefore ends 5 pixels above the icon's top edge, at 576 - 25 = 551.
    n->setPosition(QPoint(7200, 43200)); // near the bottom: above the icon
    tip->moveToObject(QPoint(0, 0), QPoint(0, 0), 9600);
    EXPECT_EQ(tip->y(), 576 - 25 - tip->height() - 5);
    // 57000 units are 760 pixels, only 40 short of the view's right edge.
    n->setPosition(QPoint(57000, 14400)); // near the right edge: 301 to the left
    tip->moveToObject(QPoint(0, 0), QPoint(0, 0), 9600);
    EXPECT_EQ(tip->x(), 760 - 301);

    n->description.clear();
    tip->setNoteObject(n.get());
    // A child of a hidden widget never counts as visible, so the tooltip has to be shown before
    // the label's own state means anything.
    tip->show();
    EXPECT_FALSE(tip->findChild<QLabel*>("noteToolTipText")->isVisible());
    tip->setNoteObject(nullptr);
    // The next call passes a different first point, so a tooltip that still followed the old note
    // would move away from this position.
    const QPoint at = tip->pos();
    tip->moveToObject(QPoint(50, 50), QPoint(0, 0), 9600);
    EXPECT_EQ(tip->pos(), at); // without a note it stays
}

TEST(NoteInfoWidgetPopup, FillsEditsAndReports)
{
    QWidget view;
    view.resize(800, 600);
    view.show();
    auto* popup = new NoteInfoWidget(&view);
    auto n = note();
    n->author = "研究者甲乙丙";
    n->date = "2024-05-06 07:08:09 +0800";
    n->description = QStringLiteral("old");
    popup->setNoteObject(n.get());
    EXPECT_EQ(popup->findChild<QLabel*>("label_author")->text(), QString::fromUtf8("研究者甲乙..."));
    EXPECT_EQ(popup->findChild<QLabel*>("label_datetime")->text(), "2024-05-06 15:08:09");
    EXPECT_EQ(popup->textEdit()->toPlainText(), "old");

    QSignalSpy modified(popup, &NoteInfoWidget::modifyObject);
    QSignalSpy hidden(popup, &NoteInfoWidget::hideWidget);
    popup->startEdit();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(n->hover);
    // A marker that is no date, so any write to updateDate while typing would show.
    n->updateDate = "before";
    popup->textEdit()->setPlainText(QStringLiteral("new text"));
    EXPECT_EQ(n->description, "new text");
    EXPECT_EQ(n->updateDate, "before"); // typing does not touch the date

    // Focus leaves the pop-up: the text is reported, the pop-up hides.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // The event goes straight to the text edit, so the test does not depend on the offscreen
    // window really having the focus. Delivery is synchronous, and the counts can be read at once.
    QApplication::sendEvent(popup->textEdit(), &out);
    ASSERT_EQ(modified.count(), 1);
    EXPECT_EQ(modified[0][0].value<NoteObject*>(), n.get());
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_FALSE(popup->isVisible());

    // Without a note nothing is reported (the page view would save a null note).
    popup->setNoteObject(nullptr);
    QApplication::sendEvent(popup->textEdit(), &out);
    EXPECT_EQ(modified.count(), 1);

    popup->setNoteObject(n.get());
    QSignalSpy deleted(popup, &NoteInfoWidget::deleteObject);
    popup->show();
    // deleteNote only reports the note and hides the pop-up. The note is still owned by n, so
    // freeing it in the pop-up would destroy it twice.
    popup->deleteNote();
    ASSERT_EQ(deleted.count(), 1);
    EXPECT_EQ(deleted[0][0].value<NoteObject*>(), n.get());
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->menu()->actions().size(), 2);
    EXPECT_EQ(popup->menu()->actions()[0]->text(), QString::fromUtf8("删除"));
}

TEST(NoteInfoWidgetPopup, MousePresses)
{
    QWidget view;
    view.resize(800, 600);
    view.show();
    auto* popup = new NoteInfoWidget(&view);
    popup->show();
    QSignalSpy pressed(popup, &NoteInfoWidget::pressFrameWithLMouse);
    QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(pressed.count(), 1);
    // A right press inside the text edit opens no menu.
    const QPoint inText = popup->textEdit()->geometry().center();
    // The event is sent to the pop-up itself with a position over the text edit, so the pop-up's
    // own handler has to tell the two areas apart by position.
    QMouseEvent right(QEvent::MouseButtonPress, inText, popup->mapToGlobal(inText), Qt::RightButton,
                      Qt::RightButton, {});
    QApplication::sendEvent(popup, &right);
    EXPECT_FALSE(popup->menu()->isVisible());
    QTest::mousePress(popup, Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_TRUE(popup->menu()->isVisible());
    // The press returned with the menu still open, so it has to be closed here; an open menu would
    // go on grabbing input.
    popup->menu()->hide();
}

TEST(NoteAttrDialogTest, DefaultsSliderCancelAndOk)
{
    QWidget view;
    auto* popup = new NoteInfoWidget(&view);
    const QList<QPixmap> list = icons();
    // The list is passed by address, so it has to stay alive while the dialogs use it.
    popup->setIconList(&list);
    auto n = note();
    n->date = "2024-05-06 07:08:09 +0800";
    popup->setNoteObject(n.get());
    popup->setNoteAttr();
    // setNoteAttr returns while the dialog is open, and the dialog is found as a child of the
    // pop-up. The QPointer turns null when the dialog is destroyed, which is how its deletion is
    // checked below.
    QPointer<NoteAttrDialog> dialog = popup->findChild<NoteAttrDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->objectName(), "noteAttrDialog");
    EXPECT_EQ(dialog->size(), QSize(410, 385));
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(dialog->generalPage()->isVisible());
    EXPECT_FALSE(dialog->appearancePage()->isVisible());
    EXPECT_EQ(dialog->shapeList()->currentRow(), 2);
    EXPECT_EQ(dialog->shapeList()->currentItem()->text(), QString::fromUtf8("注释"));
    EXPECT_EQ(dialog->opacityEdit()->text(), " 100%");
    EXPECT_EQ(dialog->timeLabel()->text(), "2024-05-06 15:08:09");
    EXPECT_EQ(dialog->authorEdit()->maxLength(), 50);
    const QImage full = dialog->preview()->pixmap()->toImage();
    EXPECT_EQ(full.pixelColor(1, 1).alpha(), 255);

    // Emitting the signal stands in for a click on the appearance tab.
    emit dialog->SigAppearWidgetClicked();
    EXPECT_TRUE(dialog->appearancePage()->isVisible());
    dialog->slider()->setValue(40);
    EXPECT_EQ(dialog->opacityEdit()->text(), " 40%");
    // 40 % of 255 is 102; the tolerance of 2 allows for rounding in the blending.
    EXPECT_NEAR(dialog->preview()->pixmap()->toImage().pixelColor(1, 1).alpha(), 102, 2);
    dialog->cancelButton()->click();
    QCoreApplication::processEvents();
    // processEvents does not by itself deliver a deferred delete posted at this level, so it is
    // flushed explicitly. Without this the old dialog could still be a child of the pop-up, and
    // the findChild for the second one might return it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog); // closed and deleted
    // The slider stood at 40 when the dialog was cancelled, so the edits must live in the dialog
    // until OK.
    EXPECT_EQ(n->opacity, 100);

    QSignalSpy modified(popup, &NoteInfoWidget::modifyObject);
    popup->setNoteAttr();
    dialog = popup->findChild<NoteAttrDialog*>();
    ASSERT_TRUE(dialog);
    dialog->subjectEdit()->setText(QStringLiteral("新主题"));
    // The line edit cuts the text to its maxLength, so 60 letters reach the note as 50.
    dialog->authorEdit()->setText(QString(60, QLatin1Char('a')));
    dialog->shapeList()->setCurrentRow(10);
    dialog->slider()->setValue(40);
    dialog->okButton()->click();
    ASSERT_EQ(modified.count(), 1);
    EXPECT_EQ(n->title, QString::fromUtf8("新主题"));
    EXPECT_EQ(n->author, std::string(50, 'a'));
    EXPECT_EQ(n->shapeType, 10);
    EXPECT_EQ(n->opacity, 40);
}

TEST(NoteAttrDialogTest, ColourChooserStartsFromTheStoredColourAndOddShapes)
{
    // The answers are used up in order, one for each chooser: green for the first press, red for
    // the second.
    ScopedDialogAnswers answers;
    answers.push(QColor(Qt::green));
    answers.push(QColor(Qt::red));
    auto n = note();
    // The colour is stored as ARGB, so this is opaque blue, the value both choosers are expected
    // to open with.
    n->color = 0xFF0000FFu;
    n->shapeType = 40; // outside the list: shown as the default shape, kept until OK
    auto* dialog = new NoteAttrDialog;
    dialog->setNoteObject(n.get());
    EXPECT_EQ(dialog->shapeList()->currentRow(), 2);
    EXPECT_EQ(n->shapeType, 40);
    dialog->show();
    QTest::mousePress(dialog->colorButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->pendingColor(), QColor(Qt::green).rgba());
    EXPECT_TRUE(dialog->swatch()->styleSheet().contains("#00ff00"));
    QTest::mousePress(dialog->colorButton(), Qt::LeftButton);
    ASSERT_EQ(answers.requests().size(), 2);
    EXPECT_EQ(answers.requests()[0].color, QColor(Qt::blue));
    EXPECT_EQ(answers.requests()[1].color, QColor(Qt::blue)); // the stored colour both times
    EXPECT_EQ(answers.requests()[1].title, QString::fromUtf8("选择颜色"));
    // The chosen colours stay pending in the dialog; the note keeps its blue because OK is never
    // pressed.
    EXPECT_EQ(n->color, 0xFF0000FFu);
    dialog->closeButton()->click();
}

// The mask is a set of bits: 1 shows the copy button, 2 the two font buttons, and 4 and 8 together
// the two note buttons.
TEST(NoteSetupSimpleBar, ButtonsByMask)
{
    NoteSetupSimple bar(nullptr, 0);
    bar.show();
    const char* optional[] = {"copyFromObject", "enlargeFontToSet", "reduceFontToSet",
                              "noteEditToSet", "noteAttrToSet"};
    struct Case {
        unsigned mask;
        std::vector<const char*> shown;
    };
    for (const Case& c : {Case{0, {}}, Case{1, {"copyFromObject"}},
                          Case{3, {"copyFromObject", "enlargeFontToSet", "reduceFontToSet"}},
                          Case{12, {"noteEditToSet", "noteAttrToSet"}}}) {
        // The same bar serves all the cases, so a clear bit must also hide what an earlier case
        // showed: going from 3 to 12 has to remove the copy and font buttons.
        bar.setButtonsVisible(c.mask);
        for (const char* name : optional) {
            // Names are compared as text, since comparing the pointers would only test whether two
            // literals share an address.
            const bool expected = std::find_if(c.shown.begin(), c.shown.end(), [&](const char* s) {
                                      return QLatin1String(s) == QLatin1String(name);
                                  }) != c.shown.end();
            EXPECT_EQ(bar.button(name)->isVisible(), expected) << c.mask << " " << name;
        }
        for (const char* always : {"colorSet1", "colorSet2", "colorSet3", "colorSet4",
                                   "selectColorToSet", "deleteobjct"})
            EXPECT_TRUE(bar.button(always)->isVisible()) << always;
    }
    EXPECT_EQ(bar.height(), 42);
    EXPECT_EQ(bar.button("reduceFontToSet")->toolTip(), QString::fromUtf8("缩小字号"));
}

TEST(NoteSetupSimpleBar, FontLimitsColoursAndDelete)
{
    // The stored group has to go before the map is loaded, or colours saved by an earlier run
    // would become the defaults.
    QSettings("Vosk", "palimo").remove("NoteAttributeGroup");
    loadNoteAttributeMap();
    NoteSetupSimple bar(nullptr, 3);
    QSignalSpy fonts(&bar, &NoteSetupSimple::noteFontChanged);
    std::unique_ptr<FreeTextObject> box(static_cast<FreeTextObject*>(createNoteObject(16)));
    bar.setNoteObject(box.get());
    // The size is held between 500 and 5000. From 4950 the first click stops at 5000 and the
    // second changes nothing, yet each click still emits the signal, hence four signals for four
    // clicks.
    box->fontSize = 4950;
    bar.button("enlargeFontToSet")->click();
    EXPECT_EQ(box->fontSize, 5000);
    bar.button("enlargeFontToSet")->click();
    EXPECT_EQ(box->fontSize, 5000);
    box->fontSize = 550;
    bar.button("reduceFontToSet")->click();
    bar.button("reduceFontToSet")->click();
    EXPECT_EQ(box->fontSize, 500);
    EXPECT_EQ(fonts.count(), 4);

    std::unique_ptr<NoteObject> underline(createNoteObject(3));
    bar.setNoteObject(underline.get());
    QSignalSpy changed(&bar, &NoteSetupSimple::noteChanged);
    bar.button("colorSet2")->click();
    // A colour button changes two things: the annotation and the default for its type, which later
    // annotations start from.
    EXPECT_EQ(underline->getColor(), QColor(58, 232, 58).rgba());
    EXPECT_EQ(getNoteDefaultColor(3), QColor(58, 232, 58));
    EXPECT_EQ(changed.count(), 1);
    bar.button("enlargeFontToSet")->click(); // not a text box: ignored
    EXPECT_EQ(fonts.count(), 4);

    std::unique_ptr<NoteObject> freeText(createNoteObject(15));
    // For free text the button sets the text colour, so the line colour is kept here to prove that
    // it stays as it was.
    const uint32_t line = freeText->getColor();
    bar.setNoteObject(freeText.get());
    bar.button("colorSet3")->click();
    EXPECT_EQ(freeText->getTextColor(), QColor(0, 176, 240).rgba());
    EXPECT_EQ(freeText->getColor(), line);
    EXPECT_EQ(noteAttributeMap().value("XOB_FREETEXT").clrText, QColor(0, 176, 240));
    // Read back through a separate QSettings object, to show that the new default was written to
    // the settings and not just to the map in memory.
    const QVariantMap stored =
        QSettings("Vosk", "palimo").value("NoteAttributeGroup/AttriMap").toMap();
    EXPECT_EQ(attributeGroupFromVariant(stored.value("XOB_FREETEXT")).clrText, QColor(0, 176, 240));

    ScopedDialogAnswers answers;
    answers.push(QColor(1, 2, 3));
    bar.button("selectColorToSet")->click();
    EXPECT_EQ(answers.requests().at(0).color, QColor(Qt::black)); // the annotation's colour
    EXPECT_EQ(freeText->getTextColor(), QColor(1, 2, 3).rgba());

    QSignalSpy deleted(&bar, &NoteSetupSimple::deleteObject);
    bar.setNoteObject(nullptr);
    bar.show();
    // Without an annotation the delete button still hides the bar but emits nothing, so no
    // receiver gets a null pointer.
    bar.button("deleteobjct")->click();
    EXPECT_EQ(deleted.count(), 0);
    EXPECT_FALSE(bar.isVisible());

    auto n = note();
    // Set by hand so that hiding the bar has a flag to clear.
    n->hover = true;
    bar.setNoteObject(n.get());
    QSignalSpy edit(&bar, &NoteSetupSimple::editNote);
    bar.show();
    bar.button("noteEditToSet")->click();
    EXPECT_EQ(edit.count(), 1);
    bar.hide();
    EXPECT_FALSE(n->hover);
    QSettings("Vosk", "palimo").remove("NoteAttributeGroup");
    // The map is shared by the whole process; emptying it along with the settings keeps these
    // colours out of other tests.
    noteAttributeMap().clear();
}
