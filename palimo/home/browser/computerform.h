#pragma once
// ComputerForm: the local file browser page: back, forward and up buttons with a read-only path
// line ("此设备" for the pseudo-path "root") above the scrolling FileList. It starts at the
// default folder with empty histories; the buttons are never disabled, a click at an end of a
// history does nothing. GUI thread only.
#include "foundation/widgets/frame/stylewidget.h"

class FileList;
class QLineEdit;
class QPushButton;

class ComputerForm : public StyleWidget {
    Q_OBJECT
public:
    explicit ComputerForm(QWidget* parent = nullptr);

    FileList* fileList() const { return m_list; }
    QLineEdit* pathLine() const { return m_pathLine; }

public slots:
    void back_up();
    void back();
    void forward();
    void pathChanged(QString path);

private:
    FileList* m_list = nullptr;
    QLineEdit* m_pathLine = nullptr;
};
