/*
 * Turns a left-button release on a watched object into opening the stored folder and ends that
 * event there; other events take QObject's default path.
 */
#include "readingaids/info/labelclickfilter.h"

#include <QMouseEvent>
#include <QUrl>
#include <childprocess.h>

LabelClickFilter::LabelClickFilter(const QString& folder, QObject* parent)
    : QObject(parent), m_folder(folder) {}

bool LabelClickFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        openUrlAsChild(QUrl::fromLocalFile(m_folder));
        return true;
    }
    return QObject::eventFilter(watched, event);
}
