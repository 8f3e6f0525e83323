// EpubMdiChild: the document window of one EPUB book: a single web view showing the reading
// page that the local book server serves, which fetches the book's parts from that server. The
// view stays on that server (QCefView::setHomeOrigin): a book cannot lead it elsewhere, and a
// link out that the user clicks opens on the desktop after the link question.
// The window registers its book with the EpubHelper under the document key, hands the page the
// book's package and table of contents when the page's reader is ready, copies text the page
// asks to copy, and reports every main-window action disabled but the cloud upload and the ones
// that concern no document (opening a file). The arrow, page and space keys go to the reading
// page, which pages with them, not to the main window's shortcuts.
//
// Ownership. The window owns its book handle from open on and closes it (after taking its key
// out of the EpubHelper) when destroyed; the EpubHelper and the main window are not owned and
// must outlive the window. The EPUB layer is reached through an EpubLayer (the real one unless a
// test gives its own). GUI thread only; nothing throws.
#pragma once

#include "ribbon/window/mdichildproxy.h"

#include <QList>
#include <QVariant>

class EpubHelper;
class QCefViewImpl;

// The EPUB layer calls the window makes, replaceable for tests.
struct EpubLayer {
    virtual ~EpubLayer() = default;
    virtual const char* packageJson(void* handle, int* length);
    virtual const char* navigationJson(void* handle, int* length);
    virtual void release(const void* buffer);
    virtual void close(void* handle);
    virtual void addHandle(EpubHelper* helper, const QString& key, void* handle);
    virtual void removeHandle(EpubHelper* helper, const QString& key, void* handle);
};

class EpubMdiChild : public MdiChildProxy {
    Q_OBJECT
public:
    EpubMdiChild(QWidget* mainWindow, QWidget* parent, EpubLayer* layer = nullptr);
    ~EpubMdiChild() override;

    // Shows the book of handle (opened by the caller, owned by the window from now on) under
    // key: a held book of another path is unregistered and closed first; the same path with a
    // new handle registers the new one and then closes the replaced one.
    void open(const QString& path, const QString& key, void* handle, EpubHelper* epubHelper);
    // Hands the reading page the package (openBook) and the table of contents.
    void loadBook();

    int isCloudDocument() override { return cloudDocument; }
    void updateAction(QAction* action) override;
    QString filePath() override { return path; }
    void setFileKind(int kind) override { cloudStatus = kind; }

    QCefViewImpl* webView() const { return view; }
    QString documentKey() const { return key; }
    void* bookHandle() const { return handle; }

    int cloudDocument = 0;

public slots:
    void onInvokeMethod(int browserId, qint64 frameId, const QString& method,
                        const QList<QVariant>& arguments);
    void jsMessage(QString message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runScript(const QString& code);

    QWidget* mainWindow = nullptr;
    int cloudStatus = 0;
    QString path;
    void* handle = nullptr;
    EpubHelper* epubHelper = nullptr;
    QString key;
    QString readingPage; // the address of the reading page, the one document the bridge hears
    QCefViewImpl* view = nullptr;
    EpubLayer* layer = nullptr;
    EpubLayer ownLayer;
};
