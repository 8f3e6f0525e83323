#pragma once
// FileList: the rows of one folder of the local file browser, newest first, with a back and a
// forward history of the folders shown (stacks without a limit, as in a web browser).
//
// Only folders, drives and the program's documents ("zek", "zq", "wem", "pdf", "vri", "epub",
// "ykt", suffix compared ignoring case) are listed; hidden entries and symbolic links are not.
// The pseudo-path "root" lists 桌面 (desktop), 文档 (documents) and the drives; on Linux "/" is
// the only drive. A document row asks the main window to open it (MainWindow::openRequested with
// an empty reading position); a folder row enters the folder. Rows are children of the list and
// are deleted by the event loop once a new folder is shown. GUI thread only.
#include "foundation/widgets/frame/stylewidget.h"

#include <QStringList>

class QSpacerItem;
class QVBoxLayout;
class FileListItem;

class FileList : public StyleWidget {
    Q_OBJECT
public:
    explicit FileList(QWidget* parent = nullptr);
    ~FileList() override;

    // Shows path (empty: the default folder) without touching the histories. A path that is no
    // existing folder shows no row.
    void setPath(const QString& path);
    void goUp();
    void goBack();
    void goForward();

    QString currentPath() const { return m_currentPath; }
    const QStringList& backHistory() const { return m_back; }
    const QStringList& forwardHistory() const { return m_forward; }
    // The rows of the folder shown, top to bottom.
    QList<FileListItem*> rows() const;
    // "/tablet/RARaziru/Documents" when "/tablet" exists, else the documents folder.
    static QString defaultFolder();
    static bool isDocumentSuffix(const QString& suffix);

signals:
    void pathChanged(QString path);

public slots:
    void itemClicked();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void clearRows();
    int addRow(bool isFile, const QString& text, const QString& path, const QString& iconName,
               int y);
    void enter(const QString& path);

    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_spacer = nullptr;
    bool m_spacerInLayout = false;
    QString m_currentPath;
    QStringList m_back;
    QStringList m_forward;
};
