#pragma once
// ADVForm: one advertisement of the maker's application service, as a picture panel on the home
// page (kind 0) or a one-line text panel in the title bar (kind 1). The panels show what the
// cache file "ADV.xml" holds and never wait for the network while painting;
// sendHttpPostRequest rewrites the cache. GUI thread only.
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class ADVForm;
}

class ADVForm : public QWidget {
    Q_OBJECT
public:
    // The picture panel.
    explicit ADVForm(QWidget* parent = nullptr);
    // kind 0 the picture panel, 1 the text panel.
    ADVForm(int kind, QWidget* parent);
    ~ADVForm() override;

    // The cache folder: the generic data location + "/Vosk/ADVFile".
    static QString cacheFolder();
    // The list's address on the application service (empty while the service is not set).
    static QString listUrl();

    int kind() const { return m_kind; }
    QString link() const { return m_link; }
    QString text() const { return m_text; }
    QString picture() const { return m_pic; }
    int openway() const { return m_openway; }
    QDateTime listTime() const { return m_listTime; }

signals:
    // The advertisement's link is to be shown in the built-in browser.
    void openUrlInBrowser(QString strUrl);

private slots:
    void on_close_clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void readCache();
    void layOutPicture();
    void layOutText();

    std::unique_ptr<Ui::ADVForm> ui;
    int m_kind = 0;
    QString m_link;
    QString m_text;
    QString m_pic;
    int m_openway = 0;
    std::unique_ptr<QRect> m_rect;
    QString m_cacheDir;
    QDateTime m_listTime;
};

// Rewrites the cache from the advertisement list at url (a GET with the service token): true when
// the list was fetched and the cache rewritten, false when no token is set, the request failed
// or did not finish within 5000 ms (the cache then stays as it was). Waits in a nested loop.
bool sendHttpPostRequest(QString url);
