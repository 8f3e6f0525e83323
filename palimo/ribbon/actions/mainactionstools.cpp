// MainActions: the pointer and annotation tool actions and the Esc shortcut.
#include "ribbon/actions/actionids.h"
#include "ribbon/actions/mainactions.h"

#include <QAction>
#include <QShortcut>
#include <QWidget>

// Builds the tools from one table whose row order is the registration order, so moving a row
// changes actionList(). Each row goes through the same steps: create, store in its member, set
// checkable, then add the key and tool tip if it has them.
void MainActions::createToolModeActions() {
    const struct {
        QAction** member;
        const char* text;
        const char* icon; // base name: "<icon>.png" and "<icon>_grey.png"
        // An empty sequence, written {}, leaves the action without a shortcut.
        QKeySequence key;
        const char* tip; // pattern with %1 for the key, or null
        int id;
    } rows[] = {
        {&handAct, "手形", "hand", QKeySequence(Qt::CTRL | Qt::Key_H), "手形(%1)", ActionId::Hand},
        {&selectAct, "选择", "select", QKeySequence(Qt::CTRL | Qt::Key_R), "选择(%1)",
         ActionId::Select},
        {&bookmarkAct, "书签", "bookmark", {}, nullptr, ActionId::Bookmark},
        {&freeTextAct, "打字机", "typewriter", {}, nullptr, ActionId::FreeText},
        {&textBoxAct, "文本框", "text_box", {}, nullptr, ActionId::TextBox},
        {&indicationBoxAct, "指示框", "indication_box", {}, nullptr, ActionId::IndicationBox},
        {&highlightAct, "高亮文本", "mark_highlight", QKeySequence(Qt::SHIFT | Qt::Key_H),
         "高亮文本(%1)", ActionId::Highlight},
        {&underlineAct, "下划线", "mark_underline", QKeySequence(Qt::SHIFT | Qt::Key_U),
         "下划线(%1)", ActionId::Underline},
        {&wavyLineAct, "波浪线", "mark_wavyline", QKeySequence(Qt::SHIFT | Qt::Key_W), "波浪线(%1)",
         ActionId::WavyLine},
        {&strikeoutAct, "删除线", "mark_strike", QKeySequence(Qt::SHIFT | Qt::Key_D), "删除线(%1)",
         ActionId::Strikeout},
        {&diagramLine, "直线", "mark_straight", {}, nullptr, ActionId::Line},
        {&rectangleAct, "矩形", "mark_rectangle", {}, nullptr, ActionId::Rectangle},
        {&ellipseAct, "椭圆", "mark_circular", {}, nullptr, ActionId::Ellipse},
        {&curveAct, "曲线", "mark_curve", {}, nullptr, ActionId::Curve},
        {&markerAct, "马克笔", "mark_marker", QKeySequence(Qt::SHIFT | Qt::Key_M), "马克笔(%1)",
         ActionId::Marker},
        {&noteAct, "便签", "mark_annotation", {}, nullptr, ActionId::Note},
        {&eraserAct, "橡皮擦", "mark_eraser", {}, nullptr, ActionId::Eraser},
    };
    for (const auto& row : rows) {
        const QString icon = QString::fromLatin1(row.icon);
        QAction* action =
            make(QString::fromUtf8(row.text),
                 {icon + QStringLiteral(".png"), icon + QStringLiteral("_grey.png")}, row.id);
        *row.member = action;
        // The member must already be assigned here, because the test reads it. While the hand row
        // runs, bookmarkAct is still null and the hand becomes checkable; in its own row the
        // bookmark equals the member and stays a plain command.
        action->setCheckable(action != bookmarkAct);
        if (!row.key.isEmpty())
            action->setShortcut(row.key);
        // Only the action and the pattern are passed on, so the shortcut has to be set before this
        // call for %1 to have a key to show.
        if (row.tip)
            setKeyToolTip(action, QString::fromUtf8(row.tip));
        // Cancel is the Esc key. It gets a shortcut object of its own, so selectAct keeps Ctrl+R
        // as its key, and Esc triggers the action just as a click would.
        if (action == selectAct) {
            escapeShortcut = new QShortcut(QKeySequence::Cancel, m_mainWindow);
            escapeShortcut->setContext(Qt::WindowShortcut);
            connect(escapeShortcut, &QShortcut::activated, selectAct,
                    [this] { selectAct->activate(QAction::Trigger); });
        }
    }
    // Shift+W works in every window of the application, where the Qt default covers only the
    // window that holds the action.
    wavyLineAct->setShortcutContext(Qt::ApplicationShortcut);
    diagramLine->setObjectName(QStringLiteral("diagramLine"));
}

// A click on a checked tool button unchecks it although the view keeps that tool.
void MainActions::recheckToolAction(int toolMode) {
    // The position in this list is the tool mode, so the order must not change: mode 3 gives
    // ocrAct. value() returns null for a mode outside 0 to 4, which ends the method. setChecked()
    // emits no triggered signal, so the tool's command does not run a second time.
    const QList<QAction*> tools{handAct, selectAct, selectImageAct, ocrAct, ocrFullFileAct};
    QAction* tool = tools.value(toolMode);
    if (tool && !tool->isChecked())
        tool->setChecked(true);
}
