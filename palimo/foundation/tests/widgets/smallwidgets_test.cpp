/*
 * Drives four small widgets by direct calls and hand-built mouse events, then reads the result
 * from returned strings, recorded signals or heights. mouse() delivers an event synchronously, so
 * each expectation can follow at once, and drawnLines() paints into an image so that line breaking
 * can be compared as text. Only the text edit's case shows a window, since that widget also refits
 * itself when shown.
 */
#include "foundation/widgets/autoresizetextedit.h"
#include "foundation/dialogs/buttondialog.h"
#include "foundation/widgets/elidedlabel.h"
#include "foundation/widgets/frame/movementframe.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// The local position stays at (1, 1) whatever global is, so a widget can learn of movement only
// from the global position.
void mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent e(type, QPointF(1, 1), QPointF(1, 1), QPointF(global), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// drawText() measures with the painter's font, so the label's font must be set on the painter
// first.
QStringList drawnLines(ElidedLabel& label) {
    QImage image(label.size(), QImage::Format_ARGB32);
    QPainter painter(&image);
    painter.setFont(label.font());
    return label.drawText(painter, 0);
}

TEST(ElidedLabel, FittingTextDrawsEveryLine) {
    ElidedLabel label;
    label.resize(400, 200);
    label.setText("一二三");
    EXPECT_EQ(drawnLines(label), QStringList{"一二三"});
    EXPECT_EQ(label.property("text").toString(), "一二三");
}

TEST(ElidedLabel, LongTextEndsInAnEllipsis) {
    ElidedLabel label;
    const int L = QFontMetrics(label.font()).lineSpacing();
    // With this height drawText() measures 3 lines and starts at y = 4; two lines are drawn whole
    // and the third takes the elided rest.
    label.resize(120, 3 * L + 4);
    label.setText(QString(200, QChar(0x6587)));
    const QStringList lines = drawnLines(label);
    ASSERT_GE(lines.size(), 2);
    EXPECT_LE(lines.size(), 3);
    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026)));
    for (int i = 0; i < lines.size() - 1; ++i)
        EXPECT_FALSE(lines[i].contains(QChar(0x2026)));
}

TEST(MovementFrame, ReportsOnlyMovesAfterAPress) {
    MovementFrame frame;
    QSignalSpy moves(&frame, &MovementFrame::requestMove);
    mouse(&frame, QEvent::MouseMove, {100, 100});
    EXPECT_TRUE(moves.isEmpty());
    mouse(&frame, QEvent::MouseButtonPress, {110, 105});
    mouse(&frame, QEvent::MouseMove, {115, 103});
    ASSERT_EQ(moves.size(), 1);
    // The offset counts from the press at (110, 105): 115 - 110 = 5 and 103 - 105 = -2. The
    // earlier move to (100, 100) leaves no trace.
    EXPECT_EQ(moves.at(0).at(0).toInt(), 5);
    EXPECT_EQ(moves.at(0).at(1).toInt(), -2);
    mouse(&frame, QEvent::MouseButtonRelease, {115, 103});
    mouse(&frame, QEvent::MouseMove, {130, 130});
    EXPECT_EQ(moves.size(), 1);
}

TEST(ButtonDialog, ClickedOnLeftReleaseOnly) {
    ButtonDialog button(nullptr, true);
    EXPECT_EQ(button.size(), QSize(25, 25));
    QSignalSpy clicked(&button, &ButtonDialog::clicked);
    mouse(&button, QEvent::MouseButtonPress, {0, 0}, Qt::RightButton);
    mouse(&button, QEvent::MouseButtonRelease, {0, 0}, Qt::RightButton);
    EXPECT_TRUE(clicked.isEmpty());
    mouse(&button, QEvent::MouseButtonPress, {5, 5});
    mouse(&button, QEvent::MouseButtonRelease, {500, 500});  // outside still counts
    EXPECT_EQ(clicked.size(), 1);
}

TEST(AutoResizeTextEdit, ParentGrowsByTheEditsGrowth) {
    QWidget parent;
    parent.setFixedHeight(100);
    auto* layout = new QVBoxLayout(&parent);
    auto* edit = new AutoResizeTextEdit(&parent);
    layout->addWidget(edit);
    parent.resize(300, 100);
    parent.show();
    edit->setPlainText("一行");
    // These are the starting heights of the second fit, so the growth from one line to three is
    // measured alone.
    const int editBefore = edit->height(), parentBefore = parent.height();
    edit->setPlainText("一行\n两行\n三行");
    EXPECT_GT(edit->minimumHeight(), 3 * QFontMetrics(edit->font()).lineSpacing());
    EXPECT_EQ(parent.height() - parentBefore, edit->minimumHeight() - editBefore);
}

}  // namespace
