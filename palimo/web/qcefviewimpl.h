// QCefViewImpl: the web view every page of the program uses. It decides which navigations the
// view performs, where new windows go, what happens to downloads, and which pages may call the
// program through the bridge.
//
// Ownership: a plain child widget; tabHost is not owned. GUI thread only; nothing throws.
#pragma once

#include <QPointer>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <qcefview.h>

class QCefViewImpl : public QCefView {
    Q_OBJECT
public:
    QCefViewImpl(QWidget* tabHost, const QString& url, const QCefSetting* setting, QWidget* parent,
                 Qt::WindowFlags f, bool openNewAsSignal, bool allowExternalLinks);
    QCefViewImpl(QWidget* tabHost, QWidget* parent, Qt::WindowFlags f, bool openNewAsSignal,
                 bool allowExternalLinks);

    void setOpenNewAsSignal(bool on) { m_openNewAsSignal = on; }
    bool openNewAsSignal() const { return m_openNewAsSignal; }
    bool allowExternalLinks() const { return m_allowExternalLinks; }
    // The browser window that holds this view as a tab, or null.
    QWidget* tabHost() const { return m_tabHost; }

    // The shell's test for documents the program opens (by file suffix), given a "file:///"
    // address. A page that asks for such an address, in the view or in a new window, stays
    // where it is: the path goes out through openDragInFileInWeb. Unset: no such address is
    // taken over.
    static void setSupportedFileTest(std::function<bool(const QString&)> test);
    // The program's road for such a document when nothing takes it from the view (nothing
    // receives openDragInFileInWeb, or a host passing it on finds nothing receiving its own):
    // every page opens such a document, once. Unset: the document is not opened.
    static void setDocumentOpener(std::function<void(const QString&)> open);
    static void openDocument(const QString& path);
    // The program's road for the files of a drop onto a page (in a book too), given the drop's
    // addresses and the window the page stands in: the engine asks for the first file alone,
    // as the page's own navigation, a new window or a link that leaves. Unset: a dropped file
    // is taken as a page's request for it.
    static void setDropOpener(std::function<void(const QList<QUrl>&, QWidget*)> open);

    // Limits the bridge to pages of exactly this origin ("http://127.0.0.1:9510"); empty keeps
    // the general rule. A view reading the local book server hears only that server.
    void setBridgeOrigin(const QString& origin) { m_bridgeOrigin = origin; }
    // Narrows the bridge further to this one page (its address without query and fragment), for
    // a view whose other documents of the same origin are not the program's (a book's chapters
    // beside the reading page). Empty: the origin alone decides.
    void setBridgePage(const QString& page) { m_bridgePage = page; }

    // The navigation rule; public so the owner's tests can state it directly.
    bool onBeforeNavigate(const QString& url) override;

    // Local pages (files) inside folder may make the calls named in methods, and nothing else;
    // other pages keep the origin rule. For views that show pages the program wrote itself;
    // such a view's local pages read no other local file (local file access stays off, as in
    // every view of the program).
    void setLocalBridgePages(const QString& folder, const QStringList& methods);
    // The bridge rule; public so the owner's tests can state it directly.
    bool isBridgeCallAllowed(const QUrl& url, const QString& method) const override;

signals:
    void openDragInFileInWeb(QString strFilePath);
    void onDownLoadFinish();
    void onDownLoadStart();
    void onDownLoadCancel();
    void ownOperNewInstanceOpen(QString url);

protected:
    QCefView* onNewBrowser(qint64 sourceFrameId, const QString& url, const QString& name,
                           WindowOpenDisposition disposition, QRect& rect,
                           QCefSetting& settings) override;
    bool onNewPopup(qint64 frameId, const QString& targetUrl, QString& targetFrameName,
                    WindowOpenDisposition disposition, QRect& rect, QCefSetting& settings,
                    bool& disableJavascriptAccess) override;
    void onNewDownloadItem(const QSharedPointer<QCefDownloadItem>& item,
                           const QString& suggestedName) override;
    void onUpdateDownloadItem(const QSharedPointer<QCefDownloadItem>& item) override;
    bool isBridgeOriginAllowed(const QUrl& url) const override;
    // Web and mail addresses open at once; any other scheme only after the user agrees
    // (linkpolicy, through the dialog seam).
    void onExternalSchemeLink(const QString& url) override;
    // A link clicked in a view kept at home (a book's) that leads elsewhere: opened by the
    // desktop only after the user agrees, whatever its scheme (linkpolicy::askAndOpenLink). A
    // file just dropped onto the book is no link: it goes to the drop opener.
    void onLeavingLink(const QString& url) override;

private:
    void installDevToolsKey();
    // A local file the page asked to show (the view's own navigation, or a new window): true
    // when the program takes it over instead.
    bool takeOverLocalFile(const QString& url);
    // True when url is a file just dropped onto the view: the drop opener takes the drop.
    bool takeDrop(const QString& url);

    QPointer<QWidget> m_tabHost;
    bool m_openNewAsSignal;
    bool m_allowExternalLinks;
    QString m_localBridgeFolder;
    QStringList m_localBridgeMethods;
    QString m_bridgeOrigin;
    QString m_bridgePage;
};
