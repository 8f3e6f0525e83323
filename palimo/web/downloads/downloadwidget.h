// DownloadWidget: one row of the browser's downloads panel, either a live transfer (shared with
// the browser engine) or a finished download read back from the history. It shows the type
// icon, the name, the source site or the progress, a progress bar and the open, open-folder and
// stop/delete buttons; it turns the transfer's state into texts when the panel asks
// (updateWidget), reports the user's actions by signals and writes itself out as the item object
// of the downloads page (toJson).
//
// Owned by the panel's list; GUI thread only. Nothing throws.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QJsonObject>
#include <QSharedPointer>

class QCefDownloadItem;
class QLabel;
class QProgressBar;
class QToolButton;

class DownloadWidget : public QFrame {
    Q_OBJECT
public:
    // A live row.
    DownloadWidget(QSharedPointer<QCefDownloadItem> download, QString id, QString date, int sort,
                   QWidget* parent = nullptr);
    // A history row.
    DownloadWidget(QString id, QString name, QString path, double size, QString url, QString date,
                   bool isDeleted, int sort, QWidget* parent = nullptr);

    QString id() const { return m_id; }
    bool isDone() const { return m_isDone; }
    bool isHistory() const { return m_isHistory; }
    bool isDeleted() const { return m_isDeleted; }
    // The page's item object; empty for a live row whose transfer has not finished.
    QJsonObject toJson() const;
    // Strikes the name through, shows "已删除", greys the icon and hides the open buttons;
    // notify also reports setIsDeletedFlag.
    void markDeleted(bool notify);
    void setFileIcon(const QString& fileName);

    static void setElidedText(QLabel* label, const QString& text, bool withToolTip,
                              int pixelSize);
    // text broken into lines about as wide as widget (measured with the tool-tip font).
    static QString wrapForToolTip(QWidget* widget, const QString& text);
    static QString formatSize(double bytes);
    // The text of address up to and including the first "/" after its first ".".
    static QString sitePrefix(const QString& address);

signals:
    void removeClicked(DownloadWidget* self, QString id);
    void openLocalFileDir(QString path);
    void openLocalFile(QString strSaveFilePath);
    void setDoneFlag(QString path, QString jsonInfo);
    void setIsDeletedFlag(QString id);

public slots:
    void updateWidget();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void buildUi();
    void refreshNames();
    static void repolish(QWidget* widget);
    void showSaveFailure(int error);

    bool m_isHistory;
    QSharedPointer<QCefDownloadItem> m_download;
    QElapsedTimer m_elapsed;
    bool m_isDone;
    bool m_completeSeen = false;
    QString m_id;
    QString m_name;
    QString m_path;
    double m_size = 0;
    QString m_url;
    QString m_date;
    bool m_isDeleted = false;
    int m_sort;

    QLabel* m_icon = nullptr;
    QLabel* m_dstName = nullptr;
    QLabel* m_srcUrl = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_progressInfoEx = nullptr;
    QToolButton* m_openButton = nullptr;
    QToolButton* m_dirButton = nullptr;
    QToolButton* m_cancelButton = nullptr;
};
