#include "web/epub/epubmdichild.h"

#include "foundation/dialogs/shareddialogs.h"
#include "ribbon/actions/actionids.h"
#include "web/epub/epubhelper.h"
#include "web/qcefviewimpl.h"

#include <epub3.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

const char* EpubLayer::packageJson(void* handle, int* length) {
    return EPUB3_GetPackageJSON(handle, length);
}
const char* EpubLayer::navigationJson(void* handle, int* length) {
    return EPUB3_LoadNavigationTableJSON(handle, "toc", length);
}
void EpubLayer::release(const void* buffer) {
    EPUB3_Release(buffer);
}
void EpubLayer::close(void* handle) {
    EPUB3_Close(handle);
}
void EpubLayer::addHandle(EpubHelper* helper, const QString& key, void* handle) {
    if (helper)
        helper->addHandle(key, handle);
}
void EpubLayer::removeHandle(EpubHelper* helper, const QString& key, void* handle) {
    if (helper)
        helper->removeHandle(key, handle);
}

EpubMdiChild::EpubMdiChild(QWidget* mainWindow, QWidget* parent, EpubLayer* layer)
    : MdiChildProxy(parent), mainWindow(mainWindow), layer(layer ? layer : &ownLayer) {
    // No tab host and no external links: the view stays on the local server's pages.
    view = new QCefViewImpl(nullptr, nullptr, Qt::WindowFlags(), false, false);
    view->resize(size());
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(view);
    // The focus the main window gives the front document (after a start, a tab change) reaches
    // the reading page, so its keys page the book before any click into it.
    setFocusProxy(view);
    connect(view, &QCefView::invokeMethod, this, &EpubMdiChild::onInvokeMethod);
    // The main window's arrow shortcuts page PDF documents; in a book the reading page pages.
    qApp->installEventFilter(this);
}

bool EpubMdiChild::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return MdiChildProxy::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isAncestorOf(widget))
        return MdiChildProxy::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    static const int paging[] = {Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up, Qt::Key_Down,
                                 Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Space};
    const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && std::find(std::begin(paging), std::end(paging), key->key()) != std::end(paging)) {
        key->accept(); // delivered to the page as a key press instead
        return true;
    }
    return MdiChildProxy::eventFilter(watched, event);
}

EpubMdiChild::~EpubMdiChild() {
    // The key goes first, so the server never finds a closed book under it.
    if (handle) {
        layer->removeHandle(epubHelper, key, handle);
        layer->close(handle);
    }
}

void EpubMdiChild::open(const QString& newPath, const QString& newKey, void* newHandle,
                        EpubHelper* helper) {
    void* replaced = nullptr;
    if (handle && newPath != path) {
        if (!key.isEmpty())
            layer->removeHandle(helper, key, handle);
        layer->close(handle);
    } else if (handle && newHandle != handle) {
        replaced = handle; // closed once the new one is registered
    }
    path = newPath;
    handle = newHandle;
    epubHelper = helper;
    const QString oldKey = key;
    key = newKey;
    layer->addHandle(helper, key, handle);
    if (replaced) {
        layer->removeHandle(helper, oldKey, replaced);
        layer->close(replaced);
    }
    const QString base = helper ? helper->baseUrl : QString();
    view->setBridgeOrigin(base);
    // The book's pages never lead the view away from its server: a link out is asked about and
    // goes to the desktop.
    view->setHomeOrigin(base);
    readingPage = QStringLiteral("%1/%2/epub/epubReader_cef.html").arg(base, key);
    // The view hears the reading page alone, not the book's own documents on the same server.
    view->setBridgePage(readingPage);
    qDebug() << "EpubMdiChild: reading page" << readingPage;
    view->navigateToUrl(readingPage);
    emit updateViewActions();
}

void EpubMdiChild::onInvokeMethod(int browserId, qint64 frameId, const QString& method,
                                  const QList<QVariant>& arguments) {
    Q_UNUSED(browserId) Q_UNUSED(frameId)
    QStringList shown;
    for (const QVariant& argument : arguments)
        shown << argument.toString();
    qDebug().noquote() << "onInvokeMethod:" << method << "(" + shown.join(", ") + ")";
    jsMessage(method);
}

void EpubMdiChild::jsMessage(QString message) {
    qDebug().noquote() << "incoming js message:" << message;
    const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8());
    if (!document.isArray())
        return;
    const QJsonArray parts = document.array();
    if (parts.isEmpty() || !parts.at(0).isString())
        return;
    const QString name = parts.at(0).toString();
    if (name == QLatin1String("readerDidInitialize"))
        loadBook();
    else if (name == QLatin1String("setTextToClipboard"))
        QApplication::clipboard()->setText(parts.at(1).toString(), QClipboard::Clipboard);
    // "pageDidChange" carries the reading position; nothing keeps it.
}

void EpubMdiChild::loadBook() {
    int length = 0;
    if (const char* package = layer->packageJson(handle, &length)) {
        const QJsonDocument parsed =
            QJsonDocument::fromJson(QByteArray(package, qMax(0, length)));
        layer->release(package);
        const QJsonObject wrapped{{QStringLiteral("package"),
                                   parsed.isObject() ? parsed.object() : QJsonObject()}};
        runScript(QStringLiteral("ReadiumSDK.reader.openBook(%1)")
                      .arg(QString::fromUtf8(QJsonDocument(wrapped).toJson(QJsonDocument::Indented))));
    }
    length = 0;
    if (const char* toc = layer->navigationJson(handle, &length))
        runScript(QStringLiteral("setNavigationTree(%1)")
                      .arg(QString::fromUtf8(toc, qMax(0, length))));
}

void EpubMdiChild::runScript(const QString& code) {
    view->executeJavascriptWithResult(0, code, QString(), QString());
}

void EpubMdiChild::updateAction(QAction* action) {
    // An action without an id of its own (opening a file, the window commands) does not concern
    // the book and stays usable, its shortcut (Ctrl+O) too.
    if (!action->data().isValid()) {
        action->setEnabled(true);
        return;
    }
    if (action->data().toInt() != ActionId::UploadCloud) {
        action->setEnabled(false);
        return;
    }
    struct Row {
        bool enabled;
        int icon; // -1 unchanged
        const char* tip;
    };
    static const Row rows[] = {
        {true, 0, "上传到云"},
        {false, 0, "上传到云"},
        {true, -1, nullptr},
        {false, 1, "已更新最新版本到云"},
        {false, -1, nullptr},
        {true, -1, nullptr},
        {true, 2, "文档有修改，点击立即更新最新版本到云"},
        {false, 2, "文档有修改，正在上传到云"},
    };
    const Row row = cloudStatus >= 0 && cloudStatus < 8 ? rows[cloudStatus] : Row{true, -1, nullptr};
    action->setEnabled(row.enabled);
    showCloudStatusIcon(action, row.icon);
    if (row.tip)
        action->setToolTip(QString::fromUtf8(row.tip));
}
