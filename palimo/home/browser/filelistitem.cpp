/*
 * Shows one entry of the file list as an icon with a label in a row of fixed height, and turns a
 * left press and release at one spot into clicked(). The row only stores what setInfo gives it;
 * the receiver of the signal reads that back and acts on it.
 */
#include "home/browser/filelistitem.h"

#include "foundation/widgets/elidedlabel.h"

#include <QGridLayout>
#include <QMouseEvent>

FileListItem::FileListItem(QWidget* parent) : StyleWidget(parent) {
    setObjectName(QStringLiteral("FileListItem"));
    resize(584, 40);
    setMinimumHeight(40);
    setMaximumHeight(40);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new ElidedLabel(this);
    m_label->setObjectName(QStringLiteral("label"));
    layout->addWidget(m_label, 0, 0);
}

void FileListItem::setInfo(bool isFile, const QIcon& icon, const QString& text,
                           const QString& path) {
    m_isFile = isFile;
    m_path = path;
    m_label->setIcon(icon, QSize(20, 20));
    m_label->setText(text);
}

QString FileListItem::text() const {
    return m_label->text();
}

void FileListItem::mousePressEvent(QMouseEvent* event) {
    m_pressPos = event->pos();
    StyleWidget::mousePressEvent(event);
}

void FileListItem::mouseReleaseEvent(QMouseEvent* event) {
    StyleWidget::mouseReleaseEvent(event);
    // A release even one pixel away is no click. The signal comes last, since its receiver may
    // schedule this row for deletion.
    if (event->button() == Qt::LeftButton && event->pos() == m_pressPos)
        emit clicked();
}
