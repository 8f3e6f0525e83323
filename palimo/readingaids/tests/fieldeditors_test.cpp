// The information panel's field editors, without look-ups (no token): the title cut at 230
// characters, the abstract collapsing beyond six lines, author rows (three, more, delete, add)
// and the keywords' height; every change lands in the result.
#include "panelfixture.h"
#include "readingaids/info/auxchildwidget.h"
#include "readingaids/info/auxlineedit.h"
#include "readingaids/info/xmlutils.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace readingaidstest;

namespace {

// Runs the panel with the service token cleared, so what the editors hold comes from the written
// result alone. The helpers find author rows by object name, which carries the row's position:
// author_5, pbt_delete_5 and pbt_confirm_5 belong to the fifth row. The token is cleared after the
// base SetUp because that one sets it.
class FieldEditors : public PanelFixture {
protected:
    void SetUp() override {
        PanelFixture::SetUp();
        g_strCloudAuth.clear(); // no look-ups
    }
    QStringList rowNames() {
        // findChildren follows the object tree, not the layout, so the names are sorted before
        // they are compared. The order is textual: it fits rows 1 to 9, but author_10 would come
        // before author_2. Hidden rows are listed too.
        QStringList names;
        for (AuxLineEdit* edit : form().widget_authors->findChildren<AuxLineEdit*>())
            names << edit->objectName();
        names.sort();
        return names;
    }
    QPushButton* button(const QString& name) {
        return form().widget_authors->findChild<QPushButton*>(name);
    }
};

TEST_F(FieldEditors, APastedTitleKeepsItsFirst230Characters) {
    writeResult("标题");
    showPanel();
    QPlainTextEdit* title = form().pte_title;
    title->setFocus();
    // The field already holds the two characters of 标题, so this makes 302 and 72 must go. The
    // cursor has to end behind the last kept character.
    title->insertPlainText(QString(300, QLatin1Char('t')));
    EXPECT_EQ(title->toPlainText().size(), 230);
    EXPECT_EQ(title->textCursor().position(), 230);
    EXPECT_GE(title->height(), 22);
    EXPECT_LE(title->height(), 80);
}

TEST_F(FieldEditors, TheAbstractCollapsesBeyondSixLines) {
    writeResult("标题");
    showPanel();
    const int width = form().pte_abstract->width();
    // The result written so far just gets the panel laid out; the real edit's width and font
    // decide how long the test texts must be.
    const QFontMetrics metrics(form().pte_abstract->font());
    // Text of n and a half edit widths: n + 1 lines.
    const auto textOfLines = [&](int lines) {
        QString text;
        // Adds one x at a time until the text reaches lines - 0.5 widths: 5.5 widths for six
        // lines, 6.5 for seven. The half line of slack keeps small differences in layout from
        // changing the line count.
        while (metrics.horizontalAdvance(text) < (lines - 0.5) * width)
            text += QLatin1Char('x');
        return text;
    };
    const QString six = textOfLines(6);
    writeResult("标题", {}, six);
    panel->setAuxReadingData(dir.path(), result, document);
    EXPECT_EQ(form().pte_abstract->toPlainText(), six);
    // Six lines still show in full. isHidden asks whether the button itself was hidden, whatever
    // its parents show.
    EXPECT_TRUE(form().pbt_abs_chg->isHidden());
    EXPECT_EQ(form().widget_abstract->lineCount, 6);

    const QString seven = textOfLines(7);
    writeResult("标题", {}, seven);
    panel->setAuxReadingData(dir.path(), result, document);
    EXPECT_EQ(form().widget_abstract->lineCount, 7);
    // While folded, the edit holds a cut text ending in U+2026, so its content must not be taken
    // for the abstract.
    EXPECT_NE(form().pte_abstract->toPlainText(), seven);
    EXPECT_TRUE(form().pte_abstract->toPlainText().endsWith(QChar(0x2026)));
    EXPECT_FALSE(form().pbt_abs_chg->isHidden());
    EXPECT_EQ(form().pbt_abs_chg->text(), "阅读全文");
    // Reading it in full, then folding it again.
    form().pbt_abs_chg->click();
    EXPECT_EQ(form().pte_abstract->toPlainText(), seven);
    EXPECT_EQ(form().pbt_abs_chg->text(), "收起全文");
    form().pbt_abs_chg->click();
    EXPECT_NE(form().pte_abstract->toPlainText(), seven);
}

TEST_F(FieldEditors, AnEditedAbstractIsConfirmedIntoTheResult) {
    writeResult("标题", {}, "旧的摘要");
    showPanel();
    AuxChildWidget* frame = form().widget_abstract;
    QEvent enter(QEvent::Enter);
    // Enter and focus-in are sent by hand because a headless run has no pointer and may give the
    // window no real focus. The button then turns from folding to confirming.
    QCoreApplication::sendEvent(frame, &enter);
    form().pte_abstract->setFocus();
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(form().pte_abstract, &in);
    EXPECT_EQ(form().pbt_abs_chg->text(), "确定");
    EXPECT_EQ(frame->property("focusIn").toString(), "1");
    form().pte_abstract->setPlainText("新的摘要");
    form().pbt_abs_chg->click();
    EXPECT_EQ(readAbstract(result), "新的摘要");
    EXPECT_EQ(form().pte_abstract->toPlainText(), "新的摘要");
}

TEST_F(FieldEditors, AuthorRowsShowThreeThenMore) {
    writeResult("标题", {"A1", "A2", "A3", "A4"});
    showPanel();
    EXPECT_EQ(rowNames(), (QStringList{"author_1", "author_2", "author_3"}));
    EXPECT_FALSE(form().pbt_more->isHidden());
    EXPECT_EQ(form().pbt_more->text(), "更多");
    // Each row is 45 high: three rows give 135, and the five rows of the adding test 225.
    EXPECT_EQ(form().widget_authors->height(), 3 * 45);
    form().pbt_more->click();
    EXPECT_EQ(rowNames().size(), 4);
    EXPECT_EQ(form().pbt_more->text(), "收起");
}

TEST_F(FieldEditors, DeletingTheSecondAuthorRemovesItFromTheResult) {
    writeResult("标题", {"A1", "A2", "A3"});
    showPanel();
    EXPECT_TRUE(form().pbt_more->isHidden());
    QPushButton* remove = button("pbt_delete_2");
    ASSERT_NE(remove, nullptr);
    remove->click();
    EXPECT_EQ(readAuthors(result), (QStringList{"A1", "A3"}));
    // The rows are renumbered after a deletion: A3 moves from author_3 to author_2.
    EXPECT_EQ(rowNames(), (QStringList{"author_1", "author_2"}));
}

TEST_F(FieldEditors, AddingWhileCollapsedExpandsFirstAndAnEmptyRowStaysEmpty) {
    writeResult("标题", {"A1", "A2", "A3", "A4"});
    showPanel();
    form().pbt_add->click();
    EXPECT_EQ(form().pbt_more->text(), "收起");
    EXPECT_EQ(rowNames().size(), 5);
    QPushButton* confirm = button("pbt_confirm_5");
    ASSERT_NE(confirm, nullptr);
    EXPECT_FALSE(confirm->isHidden());
    EXPECT_TRUE(button("pbt_delete_5")->isHidden());
    // The new row goes into the result at once as an empty author, before anything is typed or
    // confirmed.
    EXPECT_EQ(readAuthors(result), (QStringList{"A1", "A2", "A3", "A4", ""}));
    EXPECT_EQ(form().widget_authors->height(), 5 * 45);

    // A corrected row is written when it is confirmed.
    auto* edit = form().widget_authors->findChild<AuxLineEdit*>("author_5");
    edit->setText("A5");
    confirm->click();
    // value(4) gives an empty string for a shorter list, so a missing row fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(readAuthors(result).value(4), "A5");
}

TEST_F(FieldEditors, ThreeKeywordsGiveAnEditOfHeight70) {
    writeResult("标题", {}, "摘要", {"K1", "K2", "K3"});
    showPanel();
    EXPECT_EQ(form().pte_keyWords->height(), 70);
    EXPECT_EQ(form().pte_keyWords->toPlainText(), "K1;\nK2;\nK3;");
}

TEST_F(FieldEditors, WithoutAResultTheFieldsAreDisabled) {
    // No result was written, so the path handed to the panel names a file that does not exist.
    showPanel();
    EXPECT_FALSE(form().pte_title->isEnabled());
    EXPECT_FALSE(form().pte_abstract->isEnabled());
    EXPECT_FALSE(form().pbt_add->isEnabled());
}

} // namespace
