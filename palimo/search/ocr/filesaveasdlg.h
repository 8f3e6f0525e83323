// FileSaveAsDlg ("文件另存"): the progress dialog of the save-as text export. startSave begins
// the export 200 ms later; it runs on the GUI thread through a SaveFileAsWorker whose own
// thread only hosts its event loop. The dialog accepts when the export succeeded and rejects
// when it failed or was cancelled; "取消" deletes a partly written target. Whatever closes the
// dialog, its export thread has ended before the dialog is gone. An export whose picture pages
// could not all be recognised still accepts (the other pages are written); the owner reads
// unrecognisedPages() and tells the user. GUI thread only.
#pragma once

#include "search/ocr/pagetextexport.h"

#include <QDialog>
#include <QList>
#include <QPointer>

namespace Ui {
class FileSaveAsDlg;
}
class QThread;

class FileSaveAsDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 200;

    explicit FileSaveAsDlg(QWidget* parent = nullptr, const OcrLimits& limits = OcrLimits());
    ~FileSaveAsDlg() override;

    // Starts the export of doc into targetPath after kStartDelayMs, unless one is running.
    void startSave(void* doc, const QString& targetPath);
    // The picture pages of the last export whose recognition failed (they have no text).
    QList<int> unrecognisedPages() const { return m_unrecognised; }
    // Why the last export failed, for the user; empty when it did not fail or was cancelled.
    QString errorText() const { return m_error; }
    // True only once an export has written its file whole: a dialog closed by other means
    // (before its start, or accepted from outside) has saved nothing.
    bool exported() const { return m_exported; }

public slots:
    void on_pbt_cancle_clicked();
    void on_save_finish(bool bSuccess);
    void on_save_progress(int iPercent);

protected:
    void done(int result) override;

private:
    void beginExport(void* doc, const QString& targetPath);
    void endThread();

    Ui::FileSaveAsDlg* ui;
    QString m_target;
    QPointer<QThread> m_thread;
    const OcrLimits m_limits;
    QList<int> m_unrecognised;
    QString m_error;
    bool m_exported = false;
    bool m_closed = false;
};
