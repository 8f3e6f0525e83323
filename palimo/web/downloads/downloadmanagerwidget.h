// DownloadManagerWidget: the built-in browser's downloads panel and the keeper of the download
// history. It lists the downloads of the browser's tabs as rows (newest on top), records each in
// "download_record" of public.db, refreshes running transfers once a second, and answers the
// full-page downloads list when a browser tab shows it (a registered page view).
//
// One per process, made by BrowserManager, only shown and hidden. Page calls are heard only
// while the registered view shows the built-in list page; opening by id uses the stored path.
// GUI thread only; nothing throws.
#pragma once

#include "web/downloads/downloadrecords.h"

#include <QDialog>
#include <QPointer>
#include <QSharedPointer>
#include <QVariantList>
#include <qcefview.h>

class BrowserWindow;
class DownloadWidget;
class QCefDownloadItem;
class QLabel;
class QScrollArea;
class QTimer;
class QVBoxLayout;
class SqliteHelp;

class DownloadManagerWidget : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kListPage = "qrc:/html/html/downloadlist/downloadList.html";

    // database: public.db's connection; null takes the main window's.
    explicit DownloadManagerWidget(QWidget* parent = nullptr, SqliteHelp* database = nullptr);

    // Starts a download the user chose a target for, records and lists it, shows the panel.
    void downloadRequested(QSharedPointer<QCefDownloadItem> item, QString path);
    void showPopup();
    QRect showRect() const { return m_showRect; }
    void setShowRect(const QRect& rect) { m_showRect = rect; }

    // For tests and the page: the rows, newest first.
    QList<DownloadWidget*> rows() const;
    QCefView* registeredView() const { return m_cefView; }

signals:
    void openLocalFileDir(QString path);
    void openLocalFile(QString strFilePath);
    void openUrlInBrowser(QString url);
    void sendMessageToJS(QString callBackName, QString strJsonInfo);

public slots:
    void getQCEFViewFromMainwindow(QCefView* view, BrowserWindow* browserWindow);
    void cefWebViewClose(QCefView* view);
    void onInvokeMethod(int browserId, qlonglong frameId, QString method, QVariantList arguments);
    void on_pbt_moreDownloadList_clicked();
    void on_pbt_clearDownloadList_clicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildUi();
    void loadHistory();
    void addRow(DownloadWidget* row);
    void updatePopupHeight();
    void refresh();
    void openRule(DownloadWidget* row, const QString& path, bool folder);
    void openFromPage(const QString& id, bool folder);
    void removeRow(DownloadWidget* row);
    void deleteRecord(const QString& id);
    void clearAll(bool fromPage);
    void sendDownloadListToJS(const QString& callback);
    void runPageCall(const QString& name, const QString& text);
    bool pageIsListPage() const;
    void takeRow(DownloadWidget* row);

    QRect m_showRect;
    QLabel* m_labelForWindowMove = nullptr;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_items = nullptr;
    QVBoxLayout* m_itemsLayout = nullptr;
    QPoint m_dragOrigin;
    QPoint m_pressPos;
    QPoint m_pressGlobalPos;
    DownloadRecords m_records;
    QPointer<QCefView> m_cefView;
    QPointer<BrowserWindow> m_browserWindow;
    QLabel* m_zeroItemsLabel = nullptr;
    int m_sortCounter = 0;
    QMetaObject::Connection m_messageConnection;
    QMetaObject::Connection m_invokeConnection;
    QTimer* m_refreshTimer = nullptr;
};
