// MemberRightsInfoDialog: the process-wide web pop-up. One dialog shows one page in a page host
// (ShowUrlForm); the page can size the dialog (auto-size script after load, or the bridge calls
// "zekSetViewSize" and "SetParentDlgWH"), and page calls the host does not handle go to whoever
// opened the dialog (transmitInvokeMethod).
//
// Users: disconnect the dialog's outgoing connections, set the title, setUrl, attachToParent,
// responseSetShowUrlWH, connect requestClose / transmitInvokeMethod, then runModal (or
// runModalSoon from inside a page's bridge call). Closing (its own title bar's button, Escape
// that the page leaves) only hides the dialog and re-parents it to the main window for the next
// use. GUI thread only.
#pragma once

#include <QDialog>
#include <QList>
#include <QVariant>

class ShowUrlForm;

class MemberRightsInfoDialog : public QDialog {
    Q_OBJECT
public:
    explicit MemberRightsInfoDialog(QWidget* parent = nullptr);

    void setUrl(const QString& url);
    QString url() const { return m_url; }
    // Makes parent the dialog's parent while keeping it a window of its own.
    void attachToParent(QWidget* parent);
    ShowUrlForm* form() const { return m_form; }
    // Runs the dialog modally through the program's modal seam; returns its result.
    int runModal();
    // Runs it modally once the caller has returned to the event loop (a page's bridge call must
    // return before the dialog's own page can load); a run already due or going is not doubled.
    void runModalSoon();
    bool isRunningModal() const { return m_runningModal; }

signals:
    void transmitInvokeMethod(int browserId, qint64 frameId, const QString& method,
                              const QList<QVariant>& arguments);
    void requestClose();

public slots:
    void responseSetShowUrlWH(int width, int height);
    void onWebLoadEnd();
    // Escape and every other way out take the one closing path (closeEvent).
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void setWindowFlagsForUse();

    ShowUrlForm* m_form = nullptr;
    QString m_url;
    bool m_runningModal = false;
    bool m_runDue = false;
};
