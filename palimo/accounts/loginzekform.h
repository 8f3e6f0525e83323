// LoginZekForm: the window around the maker's account pages. The main window keeps at most one
// per key: key 0 is the login pop-up, key 1 the user card shown while the pointer rests on the
// title bar's user button. The page runs in a ShowUrlForm inside the dialog.
//
// This is the surface the main window uses; the sign-in, sign-out and account pages' own
// messages are handled by the account code that fills it in. GUI thread only.
#pragma once

#include <QDialog>
#include <QString>

class QTimer;
class ShowUrlForm;

class LoginZekForm : public QDialog {
    Q_OBJECT
public:
    LoginZekForm(int key, QWidget* parent = nullptr);
    ~LoginZekForm() override;

    int key() const { return m_key; }
    // Loads url into the page.
    void loadUrl(const QString& url);
    // Whether url is the address the page was last told to load.
    bool isUrlLoaded(const QString& url) const;
    // Brings the form to the front, centred on its parent window (or the screen).
    void raiseAndCenter();
    // The card's own close timer: started when the pointer leaves the user button, stopped when
    // it comes back; when it fires the form hides.
    void startCloseTimer(int ms);
    void stopCloseTimer();
    ShowUrlForm* page() const { return m_page; }

public slots:
    // An account command from the program as JSON text ({"op": "login" | "logout" | "show" |
    // "profile"}); kept for the page (see lastAccountCommand).
    void handleAccountCommand(const QString& json);

public:
    QString lastAccountCommand() const { return m_lastCommand; }

signals:
    // A message for the page: its callback name and JSON text.
    void sigSendMessageToJS(QString method, QString text);
    void closeLoginZekForm();
    void logoutSucceed();
    void loginZekSucceed();

private:
    int m_key;
    ShowUrlForm* m_page = nullptr;
    QTimer* m_closeTimer = nullptr;
    QString m_lastCommand;
};
