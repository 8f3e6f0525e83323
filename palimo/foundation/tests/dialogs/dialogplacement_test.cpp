// The program's boxes open centred over the window they belong to, whatever widget the caller
// hands them as parent: one inside the window (a page view, whose geometry counts from its own
// parent), or a hidden window that a widget of the shown one holds (the settings page's
// preferences).
#include "foundation/dialogs/dialogplacement.h"

#include "dialoganswers.h"
#include "foundation/dialogs/ownmessagebox.h"
#include "foundation/dialogs/shareddialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace {

// Where the next modal step's window stands when it is run.
QRect placeOfNextBox(ScopedDialogAnswers& answers, const std::function<void()>& show) {
    QRect place;
    answers.push([&place](const ModalRequest& r) {
        place = r.dialog->geometry();
        return QVariant(0);
    });
    show();
    return place;
}

std::string describe(const QRect& place) {
    return std::to_string(place.x()) + "," + std::to_string(place.y()) + " " +
           std::to_string(place.width()) + "x" + std::to_string(place.height());
}

// The kinds of box the program shows, each given its parent.
void messageBox(QWidget* p) { showMessageBox(p, "提示", "已完成"); }
void warningBox(QWidget* p) { showWarningBox(p, "没有权限"); }
void qtBox(QWidget* p) {
    QMessageBox box(QMessageBox::Warning, "应用程序未正确安装", "请使用正确格式安装包",
                    QMessageBox::Ok, p);
    DialogSeam::exec(&box);
}
void question(QWidget* p) { DialogSeam::question(p, "提示", "继续吗？"); }

struct BoxCase {
    const char* what;
    void (*show)(QWidget*);
    QWidget* parent;
};

} // namespace

TEST(DialogPlacement, BoxesOpenCentredOverTheShownWindowTheirParentBelongsTo) {
    QWidget window;
    window.setGeometry(100, 80, 600, 400);
    auto* inside = new QWidget(&window);
    inside->setGeometry(20, 30, 200, 100);
    window.show();
    // A window that is never shown, held by a widget of the shown one.
    auto* holder = new QDialog(nullptr);
    holder->setParent(inside, holder->windowFlags());
    holder->setGeometry(0, 0, 200, 100);

    // Qt itself centres its boxes over a shown parent window when they show; over a hidden one
    // they are placed before.
    const BoxCase cases[] = {
        {"message box, parent inside", messageBox, inside},
        {"message box, hidden holder", messageBox, holder},
        {"warning box, parent inside", warningBox, inside},
        {"warning box, hidden holder", warningBox, holder},
        {"Qt's box, hidden holder", qtBox, holder},
        {"question, hidden holder", question, holder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedDialogAnswers answers;
        const QRect place = placeOfNextBox(answers, [&] { c.show(c.parent); });
        ASSERT_FALSE(place.isNull());
        const QPoint off = place.center() - window.geometry().center();
        EXPECT_LE(off.manhattanLength(), 4)
            << describe(place);
    }
}

// A box centred over a window that runs past the screen's free area (a small window near its
// bottom edge) is moved in to stand on the screen, as Qt keeps its own dialogs there, and stays
// centred along the other side.
TEST(DialogPlacement, ABoxCentredOverAWindowAtTheScreensEdgeStandsInsideTheScreen) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(free.left() + 200, free.bottom() - 60, 400, 200);
    window.show();
    auto* holder = new QDialog(nullptr);
    holder->setParent(&window, holder->windowFlags());
    const BoxCase cases[] = {
        {"message box", messageBox, &window},
        {"Qt's box, hidden holder", qtBox, holder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedDialogAnswers answers;
        const QRect place = placeOfNextBox(answers, [&] { c.show(c.parent); });
        ASSERT_FALSE(place.isNull());
        EXPECT_TRUE(free.contains(place))
            << describe(place);
        EXPECT_LE(std::abs(place.center().x() - window.geometry().center().x()), 4)
            << describe(place);
    }
}
