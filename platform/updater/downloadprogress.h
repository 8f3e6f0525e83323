// DownloadProgressWindow: the update layer's window while an installer downloads, in Chinese.
//
// It names the version, shows the bytes received (a bar when the size is known, a running bar
// otherwise) and offers "取消"; the button, Esc and the window's close button all emit
// cancelRequested, and the session then aborts the download and deletes the partial file.
// Object names: the window "updaterDownload", its bar "updaterDownloadBar", its text
// "updaterDownloadText", its button "updaterDownloadCancel". Not modal: the program stays
// usable while it downloads. Internal to the layer; the session owns the window. GUI thread.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class DownloadProgressWindow : public QDialog {
    Q_OBJECT
public:
    DownloadProgressWindow(const QString& appName, const QString& version);

    // total below 1: unknown.
    void setProgress(qint64 received, qint64 total);

    // The amount as the window words it: "512 B", "1.5 KB", "2.0 MB".
    static QString sizeText(qint64 bytes);

signals:
    void cancelRequested();

public slots:
    void reject() override;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
};
