/*
 * Tests the helpers that show message boxes, pick colours and folders, and load the cloud icons,
 * mostly through queued answers. The theme set beforehand decides much of the outcome: 1 gives a
 * box with a native frame and Qt's colour chooser, 2 a frameless box and a colour dialog with a
 * dark title bar. The fixture keeps what the last box looked like, and expectBox has to be called
 * before each step it should record.
 */
#include "foundation/dialogs/shareddialogs.h"

#include "dialoganswers.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/process/processstate.h"
#include "foundation/widgets/themehelper.h"
#include "themedtest.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class SharedDialogsTest : public ThemedTest {
protected:
    void TearDown() override {
        ThemedTest::TearDown();
        // This centre is a global that placement reads, so it is put back to the null point;
        // otherwise the next test's boxes would follow it instead of the screen.
        g_mainWindowCenter = QPoint();
    }
    // Records the geometry and frame of the box the next modal step shows.
    void expectBox(ScopedDialogAnswers& answers) {
        answers.push([this](const ModalRequest& r) {
            geometry = r.dialog->geometry();
            frameless = r.dialog->windowFlags() & Qt::FramelessWindowHint;
            text = r.dialog->findChild<QLabel*>("msgTextQLabel")->text();
            return QVariant(0);
        });
    }
    QRect geometry;
    bool frameless = false;
    QString text;
};

TEST_F(SharedDialogsTest, MessageBoxPlacementAndFrame) {
    useTheme(1);
    ScopedDialogAnswers answers;
    expectBox(answers);
    showMessageBox(nullptr, "提示", "已完成");
    EXPECT_EQ(text, "已完成");
    EXPECT_FALSE(frameless);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(geometry.center().x() / 2, area.center().x() / 2); // centred, give or take a pixel
    EXPECT_EQ(geometry.center().y() / 2, area.center().y() / 2);

    // Once set, this point takes the place of the screen's centre for boxes without a parent. A
    // box 300 wide would start at 500 - 150 = 350.
    g_mainWindowCenter = QPoint(500, 400);
    expectBox(answers);
    showMessageBox(nullptr, "提示", "二");
    EXPECT_EQ(geometry.topLeft(), QPoint(500 - geometry.width() / 2, 400 - geometry.height() / 2));

    useTheme(2);
    // The global centre is still set at this point, so the check below also shows that a parent
    // wins over it. For a box of 300x200 the corner would be 50 + 300 across and 60 + 250 down.
    QWidget parent;
    parent.setGeometry(50, 60, 900, 700);
    expectBox(answers);
    showMessageBox(&parent, "提示", "三");
    EXPECT_TRUE(frameless);
    EXPECT_EQ(geometry.topLeft(),
              QPoint(50 + (900 - geometry.width()) / 2, 60 + (700 - geometry.height()) / 2));
}

// The translation tip with its "不再提示" box: the box's label is whole, and in the dark theme's
// own title bar the title stands in the bar beside the close button.
TEST_F(SharedDialogsTest, TheTipBoxShowsItsWholeCheckBoxLabelAndItsTitleInTheBar) {
    for (const int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        useTheme(theme);
        QWidget parent;
        parent.setGeometry(50, 60, 900, 700);
        ScopedDialogAnswers answers;
        answers.push([theme](const ModalRequest& r) {
            auto* check = r.dialog->findChild<QCheckBox*>("msgCheckBox");
            // Expectations with if guards are used because a gtest ASSERT returns void, which a
            // callback returning a QVariant cannot do. The guards keep a missing widget from being
            // dereferenced.
            EXPECT_TRUE(check && check->isVisibleTo(r.dialog));
            if (check) {
                EXPECT_EQ(check->text(), "不再提示");
                EXPECT_GE(check->width(), check->sizeHint().width());
                EXPECT_GE(check->height(), check->sizeHint().height());
            }
            if (theme == 2) {
                auto* bar = r.dialog->findChild<QWidget*>("msgFrmlessTitleWidget");
                auto* title = r.dialog->findChild<QLabel*>("msgFramelessTitleQLabel");
                EXPECT_TRUE(bar && title);
                if (bar && title) {
                    EXPECT_EQ(title->text(), "提示");
                    // The text's line lies inside the bar.
                    const int line = title->fontMetrics().height();
                    // Taken as centred vertically in its label: a 17 pixel line in a label 31 high
                    // starts 7 below the label's top. The 1 added further down is there because
                    // QRect::bottom() is the last row inside the bar.
                    const int top = title->y() + (title->height() - line) / 2;
                    EXPECT_GE(top, bar->y());
                    EXPECT_LE(top + line, bar->geometry().bottom() + 1);
                }
            }
            return QVariant(0);
        });
        showTipMessageBox(6, &parent);
        // Without this, the test would pass even if no box had been shown, since the checks above
        // sit in the callback.
        EXPECT_EQ(answers.requests().size(), 1);
    }
}

TEST_F(SharedDialogsTest, OwnMessageBoxWrapper) {
    OwnMessageBoxLayout layout;
    layout.text = "保存成功";
    {
        ScopedDialogAnswers answers;
        answers.push(QVariant(1));
        OwnMessageBox* untouched = nullptr;
        // A true third argument runs the box modally, and the out pointer is then left as it was.
        showOwnMessageBox(&layout, nullptr, true, 1500, &untouched);
        EXPECT_EQ(untouched, nullptr);
        EXPECT_EQ(answers.requests().size(), 1);
    }
    OwnMessageBox* box = nullptr;
    // Here the box is shown without blocking, so no answer is needed. The caller gets the pointer
    // and, as the test does, has to delete the box.
    showOwnMessageBox(&layout, nullptr, false, 0, &box);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    delete box;
}

TEST_F(SharedDialogsTest, ColourDialogFollowsTheTheme) {
    ScopedDialogAnswers answers;
    useTheme(1);
    answers.push(QVariant(QColor())); // Qt's dialog, cancelled
    // A cancel in this theme gives an invalid colour, as Qt's own static chooser does.
    EXPECT_FALSE(getColorFromDialog(Qt::red, nullptr, "选择颜色", QColorDialog::DontUseNativeDialog)
                     .isValid());
    EXPECT_EQ(answers.requests().last().kind, ModalRequest::Color);

    useTheme(2);
    // Answered with a dialog code because the dark dialog is run through exec. A cancel here
    // returns the starting colour, so callers cannot rely on isValid() to notice it in both
    // themes.
    answers.push(QVariant(int(QDialog::Rejected)));
    EXPECT_EQ(getColorFromDialog(Qt::red, nullptr, "选择颜色", QColorDialog::DontUseNativeDialog),
              QColor(Qt::red));
    // Only compared with null: the dialog belonged to a call that has already returned, so it must
    // not be dereferenced.
    QDialog* dark = answers.requests().last().dialog;
    ASSERT_NE(dark, nullptr);

    answers.push([](const ModalRequest& r) {
        EXPECT_TRUE(r.dialog->windowFlags() & Qt::FramelessWindowHint); // the dark title bar
        EXPECT_EQ(r.dialog->windowTitle(), "选择颜色");
        // The colour is set before the Accepted code finishes the dialog, as a user would do, and
        // is what the call then returns.
        static_cast<QColorDialog*>(r.dialog)->setCurrentColor(QColor(1, 2, 3));
        return QVariant(int(QDialog::Accepted));
    });
    EXPECT_EQ(getColorFromDialog(Qt::red, nullptr, "选择颜色", QColorDialog::DontUseNativeDialog),
              QColor(1, 2, 3));
}

TEST_F(SharedDialogsTest, WritableDirectoryAsksAgainAfterAWarning) {
    QTemporaryDir dir;
    ScopedDialogAnswers answers;
    answers.push(QVariant(dir.path()));
    EXPECT_EQ(getWritableDirectory(nullptr, "选择文件夹", dir.path()), dir.path());

    const QString gone = dir.filePath("gone"); // a folder nobody can write into
    // Three steps follow in this order: the refused folder, the warning about it, and the chooser
    // again. Queued in another order, the answers would reach the wrong steps. The empty path at
    // the end is what stops the asking.
    answers.push(QVariant(gone));
    QString warning;
    answers.push([&](const ModalRequest& r) {
        warning = r.dialog->findChild<QLabel*>("msgTextQLabel")->text();
        return QVariant(0);
    });
    answers.push(QVariant(QString())); // then the user cancels
    EXPECT_EQ(getWritableDirectory(nullptr, "选择文件夹", dir.path()), QString());
    EXPECT_TRUE(warning.contains("您没有权限在“" + gone + "”中选择或保存文件。"));
    EXPECT_TRUE(warning.contains("请选择其他路径或与管理员联系获得相应权限后再操作。"));
    // The second chooser opens at the folder first passed in, not at the one that was refused.
    EXPECT_EQ(answers.requests().last().folder, dir.path());
    // Nothing left over means that the chooser came up exactly once more after the warning.
    EXPECT_EQ(answers.pending(), 0);
}

TEST_F(SharedDialogsTest, CloudIconsComeFromTheThemeFolder) {
    useTheme(2);
    initCloudStatusIcons();
    ASSERT_EQ(g_cloudStatusIcons.size(), 3);
    for (QIcon* icon : g_cloudStatusIcons) {
        EXPECT_FALSE(icon->isNull());
        const QImage normal = icon->pixmap(24, QIcon::Normal).toImage();
        const QImage disabled = icon->pixmap(24, QIcon::Disabled).toImage();
        // The disabled state has to look different from the normal one, or users could not tell
        // them apart.
        EXPECT_NE(normal, disabled);
    }
    // The icons sit in a global list, so the test empties it again rather than leave them to
    // whatever runs next.
    releaseCloudStatusIcons();
    EXPECT_TRUE(g_cloudStatusIcons.isEmpty());
}

} // namespace
