/*
 * Hosts a web view inside a widget and carries text between the program and the page. The
 * constructor builds the widgets, then the view, whose signals drive the rest: a main-frame load
 * start clears m_loaded and the waiting scripts, a good load end sets it and runs what has
 * gathered since, and a failure leads to showOfflinePage. Replies enter through sigSendMessageToJS
 * and reach deliverReply from the event loop. For a PDF, exportPageToPdf loads the page, the
 * page's own report starts the print, and the view's result leaves as a signal. Setting m_closing
 * stops scripts and failure handling.
 */
#include "web/showurlform.h"

#include "foundation/services/webpageurls.h"
#include "foundation/widgets/themehelper.h"
#include "foundation/widgets/notices/toast.h"
#include "foundation/widgets/frame/translucency.h"
#include "web/pagescript.h"
#include "web/qcefviewimpl.h"
#include "web/webresources.h"

#include <QAction>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <childprocess.h>

Q_LOGGING_CATEGORY(lcWebForm, "web.form")

ShowUrlForm* g_offScreenRenderForm = nullptr;
bool g_exportingPdf = false;

namespace {
// Function-local, so it exists whenever the first form asks for it. An empty function selects the
// real view in createView.
ShowUrlForm::ViewFactory& viewFactory() {
    static ShowUrlForm::ViewFactory factory;
    return factory;
}
const char kOfflinePage[] = "qrc:/html/html/noline/noline.html";

// A theme switch reaches the pages already shown.
void installThemeHandler() {
    // The static's initialiser runs once per process, so each constructor may call this and the
    // handler is still set a single time. The lambda captures no form; it looks up the live ones
    // at every switch.
    static const bool installed = [] {
        setCefThemeHandler([](int dark, bool) {
            // Walks the live set itself, not a copy: followTheme must not create or destroy a
            // form, as that would change the set during the loop.
            for (ShowUrlForm* form : ShowUrlForm::liveInstances())
                form->followTheme(dark != 0);
        });
        return true;
    }();
    Q_UNUSED(installed)
}

QString mouseListenerScript() {
    // Read once and kept for the life of the process. A failed open is kept too, as an empty
    // script.
    static const QString script = [] {
        QFile file(QStringLiteral(":/js/js/zek_mouse_listener.js"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return script;
}
} // namespace

ShowUrlForm::ShowUrlForm(QWidget* parent, bool drawBorder, bool, QSize, bool allowExternalLinks)
    : QWidget(parent), m_drawBorder(drawBorder) {
    ensureWebResources();
    installThemeHandler();
    buildWidgets();
    // Pairs the name a page calls with the signature of a slot, whose name may differ:
    // zekCheckNetWorkOnline maps to requestCheckNetWorkOnline. These are plain strings the
    // compiler does not check, so a change to the slot's declaration must be repeated here.
    m_methodSignatures.insert(QStringLiteral("function1"),
                              QStringLiteral("function1(int,QString)"));
    m_methodSignatures.insert(QStringLiteral("zekCheckNetWorkOnline"),
                              QStringLiteral("requestCheckNetWorkOnline(QString,QString)"));
    m_methodSignatures.insert(
        QStringLiteral("zekCheckFolderExistInHWCloud"),
        QStringLiteral("checkFolderExistInHWCloud(QString,QString,QString,QString)"));
    if (!parent)
        setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    // Decided by the theme at construction; followTheme passes later switches to the page and
    // leaves this setting alone.
    if (ThemeHelper::isDarkTheme())
        setTranslucentWhereComposed(this);
    // Needs m_frame from buildWidgets, which becomes the view's parent.
    createView(allowExternalLinks);
    connect(m_titleClose, &QPushButton::clicked, this, [this] { hideOrSignalClose(false); });
    setAttribute(Qt::WA_StyledBackground);
    m_titleBar->hide();
    // Comes last, so that a theme switch finds only forms whose view and widgets exist.
    liveInstances().insert(this);
}

ShowUrlForm::~ShowUrlForm() {
    // Leaves the set before anything is torn down, so no theme switch can pick a form that is
    // going away.
    liveInstances().remove(this);
    if (m_view) {
        // Cuts the connections that have this form as receiver before closing; otherwise signals
        // sent by close() would run slots of a half-destroyed object.
        m_view->disconnect(this);
        m_view->close();
    }
}

void ShowUrlForm::buildWidgets() {
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ShowUrlForm"));
    resize(900, 700);
    setAutoFillBackground(false);
    setWindowTitle(tr("Form"));
    setMinimumSize(100, 100);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    // With a border the children stay 3 pixels inside each edge, leaving room to draw it; without
    // one the page reaches the edges.
    layout->setContentsMargins(m_drawBorder ? QMargins(3, 3, 3, 3) : QMargins());
    m_titleBar = new QFrame(this);
    m_titleBar->setObjectName(QStringLiteral("frame_titlebar"));
    m_titleBar->setMinimumSize(0, 0);
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setObjectName(QStringLiteral("horizontalLayout"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addSpacerItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_titleLabel = new QLabel(m_titleBar);
    m_titleLabel->setTextFormat(Qt::PlainText); // the page's own title
    m_titleLabel->setObjectName(QStringLiteral("label_title"));
    bar->addWidget(m_titleLabel);
    // The expanding spacer takes the spare width, which keeps the title at the left and the close
    // button at the right.
    bar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_titleClose = new QPushButton(m_titleBar);
    m_titleClose->setObjectName(QStringLiteral("ptn_close"));
    m_titleClose->setFixedSize(20, 20);
    bar->addWidget(m_titleClose);
    layout->addWidget(m_titleBar);
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("frame"));
    m_frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_frame->setCursor(Qt::OpenHandCursor);
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_frame);
}

void ShowUrlForm::createView(bool allowExternalLinks) {
    // A factory gets only the frame and the link flag. It must return a view, because the lines
    // below use the result unchecked.
    m_view = viewFactory() ? viewFactory()(m_frame, allowExternalLinks)
                           : new QCefViewImpl(nullptr, QString(), nullptr, m_frame,
                                              Qt::WindowFlags(), false, allowExternalLinks);
    auto* frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_view);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->setAcceptDrops(true);
    m_view->setEnableDragAndDrop(true);
    // A page hidden in a shown window leaves the keys where they are: the start page, still
    // loading behind an open book, would otherwise take them from the book the user is paging.
    // A window not shown yet (a pop-up) gives them to its page once it shows.
    connect(m_view, &QCefView::addressChanged, m_view, [this] {
        if (m_view->isVisible() || !m_view->window()->isVisible())
            m_view->setFocus(Qt::MouseFocusReason);
    });
    // Hosts that take dropped documents receive them; on every other page the program opens them.
    connect(m_view, &QCefViewImpl::openDragInFileInWeb, this, [this](const QString& path) {
        if (isSignalConnected(QMetaMethod::fromSignal(&ShowUrlForm::openDragInFileInWeb)))
            emit openDragInFileInWeb(path);
        else
            QCefViewImpl::openDocument(path);
    });
    connect(m_view, &QCefView::invokeMethod, this, &ShowUrlForm::onInvokeMethod);
    connect(m_view, &QCefView::loadStart, this, &ShowUrlForm::onLoadStart);
    connect(m_view, &QCefView::loadEnd, this, &ShowUrlForm::onLoadEnd);
    connect(m_view, &QCefView::loadError, this, &ShowUrlForm::onLoadError);
    // Connected after onLoadEnd, and Qt calls slots in connection order: listeners of sigLoadEnd
    // therefore run before m_loaded is set and before waiting replies are delivered.
    connect(m_view, &QCefView::loadEnd, this, &ShowUrlForm::flushPendingScripts);
    connect(m_view, &QCefViewImpl::ownOperNewInstanceOpen, this,
            [](const QString& url) { openUrlAsChild(QUrl(url)); });
    connect(m_view, &QCefView::printToPdfResult, this, &ShowUrlForm::printToPdfResultWithCef);
    auto* devTools = new QAction(m_view);
    devTools->setShortcut(Qt::Key_F2);
    // F2 answers only while the focus is in this view or a widget inside it, so several open forms
    // do not compete for the key.
    devTools->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(devTools, &QAction::triggered, m_view, &QCefView::showDevTools);
    m_view->addAction(devTools);
    // The form listens to its own signal through the queue, so a reply emitted while a bridge call
    // is being handled runs after that call has returned.
    connect(this, &ShowUrlForm::sigSendMessageToJS, this, &ShowUrlForm::deliverReply,
            Qt::QueuedConnection);
}

void ShowUrlForm::setViewFactory(ViewFactory factory) {
    // Affects forms constructed from now on; existing ones keep their view.
    viewFactory() = std::move(factory);
}

QSet<ShowUrlForm*>& ShowUrlForm::liveInstances() {
    static QSet<ShowUrlForm*> forms;
    return forms;
}

void ShowUrlForm::setLoadWhenShown(QWidget* watched) {
    if (m_view)
        m_view->setLoadWhenShown(watched);
}

bool ShowUrlForm::openUrl(const QString& urlArgument, bool, QString fallbackUrl,
                          bool openNewAsSignal) {
    // Example: showOfflinePage passes m_fallbackUrl with an empty fallback. Without the copy, the
    // next assignment would empty the argument too, and nothing would be loaded.
    const QString url = urlArgument; // callers pass our own members, which change below
    m_fallbackUrl = fallbackUrl;
    m_url = url;
    if (!m_view)
        return true;
    // Only the navigation uses the rewritten address. m_url keeps the one the caller gave, which
    // printReslut later reports so that the caller can recognise its job.
    const QString target = printMode ? getUrlForPrintToPdfFromUrl(url) : url;
    // An empty address counts as invalid as well. The stored addresses have changed by then,
    // although the view stays on its old page.
    if (!QUrl(target).isValid()) {
        qCInfo(lcWebForm).noquote() << "openUrl error " + target;
        return true;
    }
    m_view->setOpenNewAsSignal(openNewAsSignal);
    m_view->navigateToUrl(target);
    return true;
}

QString ShowUrlForm::offlinePageUrl() { return QString::fromLatin1(kOfflinePage); }

void ShowUrlForm::sendMessageToJS(ShowUrlForm* form, const QString& callbackName,
                                  const QString& json) {
    if (form)
        emit form->sigSendMessageToJS(callbackName, json);
}

void ShowUrlForm::runJavaScript(const QString& script) {
    // Runs at once, whether or not the page has loaded; text that must wait for the page goes
    // through sendMessageToJS.
    if (m_view && !m_closing)
        m_view->executeJavascriptWithResult(0, script, QString(), QString());
}

void ShowUrlForm::followTheme(bool dark) {
    // A page that themes itself (the start page's views) asks for the theme again, as it does
    // when it loads; the offline page gets its class.
    if (pageIsTrusted())
        runJavaScript(QStringLiteral("if (window.applyTheme) window.applyTheme();") +
                      offlineThemeScript(dark));
}

void ShowUrlForm::deliverReply(const QString& callbackName, const QString& json) {
    // Checked on delivery rather than on emission, since the form may have begun closing while the
    // signal was queued. A blank name means the page wants no answer.
    if (!m_view || m_closing || callbackName.trimmed().isEmpty())
        return;
    const QString script = pagescript::callbackCall(callbackName, json);
    if (script.isEmpty()) {
        qCWarning(lcWebForm) << "reply dropped: not a page function name:" << callbackName;
        return;
    }
    if (m_loaded)
        m_view->executeJavascriptWithResult(0, script, QString(), QString());
    else
        m_pendingScripts.append(script);
}

// Only the main frame's load decides about waiting replies: a sub-frame (an advertisement, a
// widget) may start or fail at any time without touching the page's state.
void ShowUrlForm::onLoadStart(int, qlonglong, bool isMainFrame, int) {
    emit sigLoadStart();
    if (!isMainFrame)
        return;
    m_loaded = false;
    m_pendingScripts.clear();
}

void ShowUrlForm::onLoadEnd(int, qlonglong, bool, int) {
    emit sigLoadEnd();
}

void ShowUrlForm::flushPendingScripts(int, qlonglong frameId, bool isMainFrame,
                                      int httpStatusCode) {
    if (!isMainFrame || !m_view || m_closing)
        return;
    // A server's error page also ends its load normally, so the status decides: 404 is replaced,
    // 200 or 304 is kept. Replies go on waiting because m_loaded stays false.
    if (httpStatusCode >= 400) {
        m_loaded = false;
        // Lets the view finish its signal before another navigation starts. With the form as
        // context, the timer's call is dropped if the form is deleted first.
        QTimer::singleShot(10, this, [this, frameId] { showOfflinePage(frameId); });
        return;
    }
    // The listener goes into the loaded document: at load start Qt WebEngine would still run it
    // in the page being left.
    m_view->executeJavascriptWithResult(0, mouseListenerScript(), m_view->url(),
                                        QStringLiteral("mouseListener"));
    m_loaded = true;
    // Oldest first. The state is tested again before each script, as running one may lead to the
    // form being closed.
    while (!m_pendingScripts.isEmpty() && m_view && !m_closing)
        m_view->executeJavascriptWithResult(0, m_pendingScripts.takeFirst(), QString(), QString());
}

void ShowUrlForm::onLoadError(int, qlonglong frameId, bool isMainFrame, int errorCode,
                              const QString&, const QString&) {
    // A download (or a stopped load) leaves the page as it was: no network failure.
    if (isMainFrame && errorCode != QCefView::kErrorAborted)
        QTimer::singleShot(10, this, [this, frameId] { showOfflinePage(frameId); });
}

void ShowUrlForm::showOfflinePage(qlonglong frameId) {
    if (m_closing)
        return;
    // Tries three steps in turn: the fallback address, a notice put into the failed page, the
    // built-in offline page. If A with fallback B fails, B is opened with no fallback; if B fails
    // too, this branch is skipped.
    if (!m_fallbackUrl.isEmpty()) {
        // No further fallback: a fallback that fails too ends on the offline page, not in a loop.
        openUrl(m_fallbackUrl, false, QString(), false);
        Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络!"));
        return;
    }
    if (!m_view)
        return;
    const QString script = offlineNoticeScript(ThemeHelper::isDarkTheme());
    if (script.isEmpty())
        return;
    if (!m_view->executeJavascript(frameId, script, m_view->url())) {
        // Saved before openUrl moves the view and overwrites m_url. The page's
        // zekRquestReloadResPage call returns to this address.
        m_offlineReturnUrl = m_view->url();
        openUrl(QString::fromLatin1(kOfflinePage), true, QString(), false);
    }
}

void ShowUrlForm::closeCefView() {
    if (m_closing)
        return;
    // Set before closing starts, so a second call returns at the top and closeFinished is not
    // announced twice.
    m_closing = true;
    if (!m_view) {
        emit closeFinished();
        return;
    }
    // Connected before close(), so the signal is caught even if the view sends it during that
    // call. deleteLater lets the slots of closeFinished and the view's signal return before the
    // form goes.
    connect(m_view, &QCefView::cefViewClosed, this, [this] {
        emit closeFinished();
        deleteLater();
    });
    m_view->close();
}

void ShowUrlForm::setTitle(const QString& text) {
    m_titleLabel->setText(text);
    setWindowTitle(text);
}

void ShowUrlForm::setTitleBarVisible(bool visible) {
    m_titleBar->setVisible(visible);
}

void ShowUrlForm::exportPageToPdf(const QString& url, const QString& pdfPath) {
    // Stored before loading because printing starts later, when the page reports its layout.
    // printMode must already be set: without it the address is not rewritten and the report is
    // ignored.
    m_pdfPath = pdfPath;
    openUrl(url, false, QString(), false);
}

void ShowUrlForm::onReceiveSigFinshOnAllPageModeSignal(const QString&, const QString&) {
    // Any page can send this report, so a form not made for printing ignores it.
    if (printMode && m_view)
        m_view->PrintToPDF(m_pdfPath);
}

void ShowUrlForm::printToPdfResultWithCef(bool ok, const QString&, const QString& savePath) {
    if (printMode)
        emit printReslut(m_url, savePath, ok);
    else
        emit sigPdfPrintingFinished(savePath, ok);
}
