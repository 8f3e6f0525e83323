/*
 * Lists one folder as a column of rows and keeps the trail of folders visited. Every display goes
 * through setPath, which clears the old rows, records and announces the path, then builds the new
 * rows. Clicks on folders and goUp pass through enter, which adds to the history first; goBack and
 * goForward instead move paths between the two stacks before calling setPath.
 */
#include "home/browser/filelist.h"

#include "home/browser/filelistitem.h"
#include "shell/window/mainwindow.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QResizeEvent>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString kRoot = QStringLiteral("root");
}

FileList::FileList(QWidget* parent) : StyleWidget(parent) {
    setObjectName(QStringLiteral("FileList"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    m_layout = new QVBoxLayout(this);
    m_spacer = new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Expanding);
}

FileList::~FileList() {
    // While the spacer is in the layout, the layout deletes it; outside it, the list is the owner.
    if (!m_spacerInLayout)
        delete m_spacer;
}

QString FileList::defaultFolder() {
    if (QFileInfo(QStringLiteral("/tablet")).isDir())
        return QStringLiteral("/tablet/RARaziru/Documents");
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool FileList::isDocumentSuffix(const QString& suffix) {
    // QFileInfo gives the part after the last dot, so "paper.v2.PDF" is tested as "PDF" and
    // accepted.
    static const QStringList suffixes{"zek", "zq", "wem", "pdf", "vri", "epub", "ykt"};
    return suffixes.contains(suffix, Qt::CaseInsensitive);
}

QList<FileListItem*> FileList::rows() const {
    // Reads the layout rather than the children, so rows that still await deletion are left out.
    QList<FileListItem*> result;
    for (int i = 0; i < m_layout->count(); ++i)
        if (auto* row = qobject_cast<FileListItem*>(m_layout->itemAt(i)->widget()))
            result << row;
    return result;
}

void FileList::clearRows() {
    for (FileListItem* row : findChildren<FileListItem*>(QString(), Qt::FindDirectChildrenOnly)) {
        disconnect(row, &FileListItem::clicked, this, &FileList::itemClicked);
        m_layout->removeWidget(row);
        // Not a plain delete: setPath may be running inside the clicked signal of this very row,
        // whose mouse handler has yet to return.
        row->deleteLater();
    }
    if (m_spacerInLayout) {
        // removeItem hands the spacer back undeleted, so setPath can add it again below the next
        // rows.
        m_layout->removeItem(m_spacer);
        m_spacerInLayout = false;
    }
}

// Returns the row's height so that the caller can sum positions: with rows 40 high, the second
// starts at 40 and the third at 80.
int FileList::addRow(bool isFile, const QString& text, const QString& path,
                     const QString& iconName, int y) {
    auto* row = new FileListItem(this);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->setInfo(isFile, MainWindow::getFileIcon(iconName), text, path);
    row->move(0, y);
    row->resize(width(), row->height());
    connect(row, &FileListItem::clicked, this, &FileList::itemClicked);
    m_layout->addWidget(row);
    return row->height();
}

void FileList::setPath(const QString& requested) {
    clearRows();
    const QString path = requested.isEmpty() ? defaultFolder() : requested;
    m_currentPath = path;
    emit pathChanged(path);

    QFileInfoList entries;
    bool specialRows = false;
    if (path == kRoot) {
        specialRows = true;
        entries = QDir::drives();
    } else {
        // The path is already recorded and announced here, so a missing folder shows an empty list
        // but goUp and the histories still work from it.
        if (!QFileInfo(path).isDir())
            return;
        const QDir dir(path);
        specialRows = dir.isRoot();
        entries = dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::Readable |
                                    QDir::NoSymLinks | QDir::NoDotAndDotDot);
    }
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return a.lastModified() > b.lastModified();
    });

    // Rows added to a hidden parent appear together with it at show(), not one by one.
    hide();
    int y = 0;
    if (specialRows) {
        const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        y += addRow(false, QStringLiteral("桌面"), desktop, desktop, y);
        y += addRow(false, QStringLiteral("文档"), documents, documents, y);
    }
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && !isDocumentSuffix(entry.suffix()))
            continue;
        const QString name = entry.fileName();
        // A drive such as "/" has an empty file name, so its full path is shown instead.
        y += addRow(entry.isFile(), name.isEmpty() ? entry.absoluteFilePath() : name,
                    entry.absoluteFilePath(), name, y);
    }
    m_layout->addItem(m_spacer);
    m_spacerInLayout = true;
    show();
    resize(width(), y);
    update();
}

void FileList::enter(const QString& path) {
    m_back << m_currentPath;
    // A new move ends the forward trail, as in a web browser.
    m_forward.clear();
    setPath(path);
}

void FileList::goUp() {
    // Tested first, because QDir would take "root" for a relative folder name.
    if (m_currentPath == kRoot)
        return;
    if (QDir(m_currentPath).isRoot())
        enter(kRoot);
    else
        enter(QDir::cleanPath(m_currentPath + QStringLiteral("/..")));
}

void FileList::goBack() {
    if (m_back.isEmpty())
        return;
    const QString path = m_back.takeLast();
    // Pushed before setPath overwrites m_currentPath. After visiting A, B and C, going back shows
    // B and leaves A in m_back and C in m_forward.
    m_forward << m_currentPath;
    setPath(path);
}

void FileList::goForward() {
    if (m_forward.isEmpty())
        return;
    const QString path = m_forward.takeLast();
    m_back << m_currentPath;
    setPath(path);
}

void FileList::itemClicked() {
    auto* row = qobject_cast<FileListItem*>(sender());
    // sender() is null when the slot is called directly instead of by a signal.
    if (!row)
        return;
    if (row->isFile()) {
        if (auto* window = qobject_cast<MainWindow*>(MainWindow::instance()))
            emit window->openRequested(row->path(), QString());
        return;
    }
    enter(row->path());
}

void FileList::resizeEvent(QResizeEvent* event) {
    StyleWidget::resizeEvent(event);
    for (FileListItem* row : findChildren<FileListItem*>(QString(), Qt::FindDirectChildrenOnly))
        row->resize(event->size().width(), row->height());
}
