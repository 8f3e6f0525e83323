// CefWebDownload: a QCefDownloadItem over a Qt WebEngine download object.
#pragma once

#include "qcefdownloaditem.h"

#include <QPointer>
#include <QWebEngineDownloadItem>

class CefWebDownload : public QCefDownloadItem {
public:
    explicit CefWebDownload(QWebEngineDownloadItem* item);

    QString fullPath() const override;
    qint64 totalBytes() const override;
    qint64 receivedBytes() const override;
    bool isInProgress() const override;
    bool isComplete() const override;
    bool isCanceled() const override;
    void cancel() override;
    void pause() override;
    void resume() override;

protected:
    bool awaitingDecision() const override;
    bool accept(const QString& fullPath) override;

private:
    // The download object's state, or the last one seen.
    QWebEngineDownloadItem::DownloadState state() const;

    QPointer<QWebEngineDownloadItem> m_item;
    mutable QWebEngineDownloadItem::DownloadState m_lastState;
};
