// lineeditwithpaste: the find dialog's one-line field. It shows no context menu, ignores
// double-clicks (no word selection) and pastes through the onPaste slot; keyboard editing is
// the base line edit's. GUI thread only; nothing throws.
#pragma once

#include <QLineEdit>

class lineeditwithpaste : public QLineEdit {
    Q_OBJECT
public:
    explicit lineeditwithpaste(QWidget* parent = nullptr);

public slots:
    // The clipboard text replaces the selection or goes in at the cursor; an empty clipboard
    // changes nothing, and the text is set only when it changed.
    void onPaste();
    void onMenuSelect() {}

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
