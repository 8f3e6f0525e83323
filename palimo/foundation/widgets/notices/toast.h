#pragma once
// Toast: the one transient notice of the program. A short line that shows without taking the
// focus and hides itself 1000 ms after it is first drawn following the latest showTip (counted
// from the call, a notice shown just before the program was busy for a second went unseen); a
// new notice replaces the one on screen and restarts the time.
//
// Toast::instance() is created on first use (thread-safe static) and lives until exit; it owns
// its ToastDlg. The dialog becomes a child of the last parent given; if that parent is
// destroyed, the next notice builds a fresh dialog, and while it is hidden, a notice without a
// parent shows as a window of its own. GUI thread only; nothing fails.
#include <QDialog>
#include <QObject>
#include <QPointer>

class QLabel;

class ToastDlg : public QDialog {
    Q_OBJECT
public:
    ToastDlg();
    QLabel* icon() const { return m_icon; }
    QLabel* text() const { return m_text; }

signals:
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_icon;
    QLabel* m_text;
    QLabel* m_close;
};

class Toast : public QObject {
public:
    static Toast& instance();

    // kind 1 "info", 2 "warn", anything else "error". A parent centres the notice in it.
    void showTip(int kind, const QString& text, QWidget* parent = nullptr);
    Qt::WindowFlags windowFlags() const;
    void setWindowFlags(Qt::WindowFlags flags);  // 0 is ignored
    ToastDlg* dialog();                          // never null

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    Toast();
    ~Toast() override;
    ToastDlg* makeDialog();
    void startTimeOnScreen();

    QPointer<ToastDlg> m_dlg;
    int m_timerId = 0;
    bool m_timeDue = false; // the latest notice's time starts when it is next drawn
};
