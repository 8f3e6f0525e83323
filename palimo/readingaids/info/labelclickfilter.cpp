#include "readingaids/info/labelclickfilter.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

LabelClickFilter::LabelClickFilter(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder) {}

bool LabelClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(m_folder));
        return true;
    }
    return QObject::eventFilter(watched, event);
}
