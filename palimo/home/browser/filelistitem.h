#pragma once
// FileListItem: one row of the local file browser: a 20 x 20 icon and the entry's name, elided
// to the row's width, 40 pixels high. A left-button press and release at exactly the same point
// is a click; any movement in between cancels it. GUI thread only.
#include "foundation/widgets/frame/stylewidget.h"

#include <QIcon>
#include <QPoint>

class ElidedLabel;

class FileListItem : public StyleWidget {
    Q_OBJECT
public:
    explicit FileListItem(QWidget* parent = nullptr);

    // isFile: a document (true) or a folder or drive (false); path: the entry's full path.
    void setInfo(bool isFile, const QIcon& icon, const QString& text, const QString& path);
    bool isFile() const { return m_isFile; }
    QString path() const { return m_path; }
    QString text() const;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ElidedLabel* m_label = nullptr;
    QString m_path;
    bool m_isFile = false;
    QPoint m_pressPos;
};
