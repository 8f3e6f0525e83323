// The split dialog's input by key events: the range pattern and its check, the count field's
// validator, mode switches, and the elided output folder.
#include "tools/split/myintvalidator.h"
#include "tools/split/splitsingledocdialog.h"
#include "foundation/widgets/themehelper.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <docora.h>
#include <gtest/gtest.h>

namespace {

class SplitDialog : public ::testing::Test {
protected:
    QLineEdit* edit(const char* name) { return dialog.findChild<QLineEdit*>(name); }
    bool okEnabled() { return dialog.findChild<QPushButton*>("pushButton_OK")->isEnabled(); }
    // Types text into the field from empty; what the field holds afterwards.
    QString type(const char* name, const QString& text) {
        QLineEdit* field = edit(name);
        field->clear();
        QTest::keyClicks(field, text);
        return field->text();
    }
    void choose(int id) { dialog.findChild<QRadioButton*>(QStringLiteral("radioButton_%1").arg(id))->click(); }

    DocoraCatalogNode* outline = static_cast<DocoraCatalogNode*>(std::calloc(1, sizeof(DocoraCatalogNode)));
    SplitSingleDocDialog dialog{"/docs/paper.pdf", 15, outline};
    ~SplitDialog() override { std::free(outline); }
};

// In either theme the dialog holds its widgets whole: 确定 and 取消 are not cut at its bottom.
TEST_F(SplitDialog, EveryThemeShowsTheButtonsWhole) {
    for (const int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        ThemeHelper::setAppearance(theme);
        ThemeHelper::setStyleSheet();
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            if (!widget->isVisible())
                continue;
            const QRect at(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(dialog.rect().contains(at))
                << widget->objectName().toStdString() << " bottom " << at.bottom() << " of "
                << dialog.height();
        }
        EXPECT_EQ(dialog.width(), 538);
        EXPECT_GE(dialog.height(), 285);
        dialog.hide();
    }
    ThemeHelper::setAppearance(1);
    ThemeHelper::setStyleSheet();
}

TEST_F(SplitDialog, RangeTextsAreTypedAndCheckedAsThePatternAndPagesAllow) {
    dialog.show();
    const struct {
        const char* typed;
        const char* held;
        bool ok;
    } cases[] = {
        {"5", "5", true},           // one page: intermediate for the pattern, valid for the check
        {"1-3-5", "1-3-5", false},  // typed, but neither form
        {"3-2", "3-2", false},
        {"3-3", "3-3", true},
        {"1-15,16", "1-15,16", false},
        {"01", "1", true},          // a leading 0 is not taken
        {",2", "2", true},          // nor a leading separator
        {"-2", "2", true},
        {"1,,2", "1,2", true},      // nor two separators in a row
    };
    for (const auto& c : cases) {
        EXPECT_EQ(type("lineEdit_0", c.typed), c.held) << c.typed;
        EXPECT_EQ(okEnabled(), c.ok) << c.typed;
        EXPECT_EQ(dialog.findChild<QLabel*>("label_2")->isVisible(), !c.ok) << c.typed;
        EXPECT_EQ(edit("lineEdit_0")->styleSheet(),
                  c.ok ? "border: 1px solid #CCCCCC;" : "border: 1px solid #FF4040;") << c.typed;
    }
}

TEST_F(SplitDialog, CountFieldTakesOnlyPagesOfTheDocumentAndModesSwitchTheOkButton) {
    dialog.show();
    EXPECT_FALSE(edit("lineEdit_1")->isEnabled());
    EXPECT_EQ(edit("lineEdit_1")->text(), "1");
    type("lineEdit_0", "1-3-5");
    EXPECT_FALSE(okEnabled());
    choose(1);
    EXPECT_TRUE(edit("lineEdit_1")->isEnabled());
    EXPECT_TRUE(okEnabled());
    EXPECT_FALSE(edit("lineEdit_0")->isEnabled());
    for (const auto& [typed, held] : {std::pair<const char*, const char*>{"2", "2"}, {"15", "15"}, {"16", "1"},
                                      {"20", "2"}, {"0", ""}}) {
        EXPECT_EQ(type("lineEdit_1", typed), held) << typed;
        if (*held) // a refused keystroke leaves the button as it was
            EXPECT_TRUE(okEnabled()) << typed;
    }
    choose(2);
    EXPECT_TRUE(okEnabled());
    choose(0);
    EXPECT_FALSE(okEnabled()); // "1-3-5" is still there

    MyIntValidator validator(1, 15);
    int position = 0;
    for (const auto& [text, state] : {std::pair<QString, QValidator::State>{"", QValidator::Intermediate},
                                      {"x", QValidator::Invalid}, {"0", QValidator::Invalid},
                                      {"16", QValidator::Invalid}, {"7", QValidator::Acceptable}}) {
        QString input = text;
        EXPECT_EQ(validator.validate(input, position), state) << text.toStdString();
    }
}

TEST_F(SplitDialog, NoOutlineDisablesItsModeAndLongFoldersAreElided) {
    SplitSingleDocDialog plain("/docs/paper.pdf", 3, nullptr);
    EXPECT_FALSE(plain.findChild<QRadioButton*>("radioButton_2")->isEnabled());
    auto* label = plain.findChild<QLabel*>("label_outputDir_2");
    EXPECT_EQ(label->text(), "/docs");
    EXPECT_TRUE(label->toolTip().isEmpty());
    const QString deep = "/docs/" + QString("很长的文件夹名称").repeated(12);
    plain.showOutputDir(deep);
    EXPECT_NE(label->text(), deep);
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    EXPECT_EQ(label->toolTip(), deep);
    plain.setFilePath("/cloud/论文.ykt");
    EXPECT_EQ(plain.outputDir(), "/cloud");
}

} // namespace
