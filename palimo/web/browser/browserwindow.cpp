/*
 * Puts a tab widget under a toolbar and a thin progress bar, and keeps both in step with what the
 * tabs report. User actions go from the buttons, shortcuts and address line to the tab widget or
 * its current view; signals come back and update the title, address, icon, progress and button
 * states. The downloads panel belongs to the manager and is shared by its windows, so this window
 * only toggles, places and hides it. The manager may be null, and the panel code then does
 * nothing.
 */
#include "web/browser/browserwindow.h"

#include "web/browser/browsermanager.h"
#include "web/browser/tabwidget.h"
#include "web/downloads/downloadmanagerwidget.h"

#include <QAction>
#include <QCloseEvent>
#include <QDebug>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The standard bindings of key, without plain Backspace (it edits text, it must not navigate).
QList<QKeySequence> navigationKeys(QKeySequence::StandardKey key, Qt::Key mediaKey) {
    QList<QKeySequence> keys;
    for (const QKeySequence& sequence : QKeySequence::keyBindings(key)) {
        // The first key is compared together with its modifiers, so a binding such as
        // Shift+Backspace is kept where the platform has one.
        if (sequence[0] != Qt::Key_Backspace)
            keys << sequence;
    }
    keys << QKeySequence(mediaKey);
    return keys;
}

// Made without a parent; adding the button to the toolbar gives it one.
QToolButton* toolButton(const char* objectName, const QString& toolTip) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(objectName));
    button->setToolTip(toolTip);
    return button;
}
} // namespace

BrowserWindow::BrowserWindow(BrowserManager* browser, QWidget* parent, bool offTheRecord)
    : QMainWindow(parent, Qt::WindowFlags()), m_browser(browser),
      m_tabWidget(new TabWidget(this)) {
    // Set before the first tab is created below, so that the setting is in place for that tab too.
    m_tabWidget->setOffTheRecord(offTheRecord);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(QStringLiteral("BrowserWindow"));
    // QMainWindow adds the Window flag by itself; clearing it lets the browser sit inside its
    // parent instead of opening as a separate window.
    setWindowFlags(Qt::Widget);

    m_loadProgressBar = new QProgressBar(this);
    // The toolbar must exist before the connections below, which use the m_favAction and
    // m_urlLineEdit created with it.
    m_toolBar = createToolBar();
    addToolBar(m_toolBar);
    m_toolBar->setContextMenuPolicy(Qt::PreventContextMenu);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_loadProgressBar->setMaximumHeight(1);
    m_loadProgressBar->setTextVisible(false);
    layout->addWidget(m_loadProgressBar);
    layout->addWidget(m_tabWidget);
    setCentralWidget(central);

    connect(m_tabWidget, &TabWidget::allTabIsClosed, this, &BrowserWindow::requestClose);
    connect(m_tabWidget, &TabWidget::openDragInFileInWeb, this,
            &BrowserWindow::openDragInFileInWeb);
    connect(m_tabWidget, &TabWidget::titleChanged, this,
            &BrowserWindow::handleWebViewTitleChanged);
    connect(m_tabWidget, &TabWidget::loadProgress, this,
            &BrowserWindow::handleWebViewLoadProgress);
    connect(m_tabWidget, &TabWidget::webActionEnabledChanged, this,
            &BrowserWindow::handleWebActionEnabledChanged);
    connect(m_tabWidget, &TabWidget::urlChanged, this,
            [this](const QString& url) { m_urlLineEdit->setText(shownAddress(url)); });
    connect(m_tabWidget, &TabWidget::favIconChanged, m_favAction, &QAction::setIcon);
    if (m_browser) {
        connect(m_tabWidget, &TabWidget::cefWebViewIsClose, m_browser->downloadManagerWidget(),
                &DownloadManagerWidget::cefWebViewClose);
    }

    auto* focusUrl = new QAction(this);
    focusUrl->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(focusUrl, &QAction::triggered, this,
            [this] { m_urlLineEdit->setFocus(Qt::ShortcutFocusReason); });
    addAction(focusUrl);

    setWindowTitle(QString());
    m_tabWidget->setOwnerWindow(this);
    // Comes after the connections, so that signals from the first tab reach this window.
    QCefView* first = m_tabWidget->createBackgroundTab(QString(), nullptr, m_tabWidget);
    m_tabWidget->setCurrentWidget(first);
    setAttribute(Qt::WA_StyledBackground);
}

QToolBar* BrowserWindow::createToolBar() {
    auto* bar = new QToolBar(tr("Navigation"), this);
    bar->setMovable(false);
    // With this action disabled and the context menu blocked in the constructor, the user cannot
    // hide the toolbar through either.
    bar->toggleViewAction()->setEnabled(false);
    bar->setIconSize(QSize(16, 16));

    m_backButton = toolButton("historyBackToolBtn", tr("后退"));
    connect(m_backButton, &QToolButton::clicked, this,
            [this] { m_tabWidget->triggerWebPageAction(TabWidget::Back); });
    m_forwardButton = toolButton("historyForwardToolBtn", tr("前进"));
    connect(m_forwardButton, &QToolButton::clicked, this,
            [this] { m_tabWidget->triggerWebPageAction(TabWidget::Forward); });
    const struct {
        QToolButton* button;
        QKeySequence::StandardKey key;
        Qt::Key media;
    } navigation[] = {{m_backButton, QKeySequence::Back, Qt::Key_Back},
                      {m_forwardButton, QKeySequence::Forward, Qt::Key_Forward}};
    for (const auto& n : navigation) {
        for (const QKeySequence& sequence : navigationKeys(n.key, n.media)) {
            auto* shortcut = new QShortcut(sequence, this);
            shortcut->setContext(Qt::WindowShortcut);
            // click() does nothing on a disabled button, so the keys follow the same enabled state
            // as the mouse.
            connect(shortcut, &QShortcut::activated, n.button, &QToolButton::click);
        }
    }

    m_stopReloadButton = toolButton("stopReloadToolBtn", tr("停止/刷新"));
    // One button serves two actions: the click handler reads this property at the time of the
    // click, and handleWebViewLoadProgress switches it between Stop and Reload.
    m_stopReloadButton->setProperty("actionType", int(TabWidget::Reload));
    m_stopReloadButton->setProperty("stop", false);
    connect(m_stopReloadButton, &QToolButton::clicked, this, [this] {
        m_tabWidget->triggerWebPageAction(m_stopReloadButton->property("actionType").toInt());
    });

    m_urlLineEdit = new QLineEdit(this);
    m_urlLineEdit->setObjectName(QStringLiteral("urlLineEdit"));
    m_favAction = new QAction(this);
    m_urlLineEdit->addAction(m_favAction, QLineEdit::LeadingPosition);
    m_urlLineEdit->setClearButtonEnabled(true);
    connect(m_urlLineEdit, &QLineEdit::returnPressed, this, &BrowserWindow::onSearchTriggered);

    auto* downloads = toolButton("downloadsToolBtn", tr("下载"));
    connect(downloads, &QToolButton::clicked, this, &BrowserWindow::toggleDownloadsPanel);

    bar->addWidget(m_backButton);
    bar->addWidget(m_forwardButton);
    bar->addWidget(m_stopReloadButton);
    bar->addWidget(m_urlLineEdit);
    bar->addWidget(downloads);
    return bar;
}

// Changes only the text put in the address line, not the page's own URL; other URLs are shown as
// they are.
QString BrowserWindow::shownAddress(const QString& url) {
    return url == QLatin1String(DownloadManagerWidget::kListPage)
               ? QStringLiteral("palimo://downloads/all")
               : url;
}

void BrowserWindow::toggleDownloadsPanel() {
    if (!m_browser)
        return;
    DownloadManagerWidget* panel = m_browser->downloadManagerWidget();
    // The panel is shared, so a click here also hides it when another window showed it.
    if (panel->isVisible())
        panel->hide();
    else
        panel->showPopup();
}

void BrowserWindow::onSearchTriggered() {
    const QString text = m_urlLineEdit->text().trimmed();
    QCefView* view = m_tabWidget->currentWebView();
    // Blank input is ignored; other text goes to the view as typed apart from outer spaces, with
    // no scheme added here.
    if (text.isEmpty() || !view)
        return;
    view->navigateToUrl(text);
}

void BrowserWindow::handleWebViewLoadProgress(int progress) {
    // Both ends count as idle: 45 gives Stop and a bar at 45, while 0 and 100 give Reload and an
    // empty bar.
    const bool loading = progress >= 1 && progress <= 99;
    m_stopReloadButton->setProperty("actionType", int(loading ? TabWidget::Stop : TabWidget::Reload));
    m_stopReloadButton->setProperty("stop", loading);
    m_stopReloadButton->setToolTip(loading ? tr("停止") : tr("刷新"));
    m_loadProgressBar->setValue(loading ? progress : 0);
    // The stylesheet selects the picture on the "stop" property.
    m_stopReloadButton->style()->unpolish(m_stopReloadButton);
    m_stopReloadButton->style()->polish(m_stopReloadButton);
}

void BrowserWindow::handleWebViewTitleChanged(QString title) {
    setWindowTitle(title);
}

void BrowserWindow::handleWebActionEnabledChanged(int action, bool enabled) {
    // Reports for other actions are ignored; the stop/reload button depends on load progress
    // alone.
    if (action == TabWidget::Back) {
        m_backButton->setEnabled(enabled);
        qDebug() << "BrowserWindow::handleWebActionEnabledChanged " << enabled;
    } else if (action == TabWidget::Forward) {
        m_forwardButton->setEnabled(enabled);
    }
}

// Nine tenths of the primary screen: 1920x1080 gives 1728x972. Without a screen the fallback size
// gives 922x691.
QSize BrowserWindow::sizeHint() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize(1024, 768);
    return QSize(qRound(size.width() * 0.9), qRound(size.height() * 0.9));
}

void BrowserWindow::keyPressEvent(QKeyEvent* event) {
    QWidget::keyPressEvent(event);
}

// Lines up the panel's right edge with the toolbar's and puts its top at the toolbar's lower edge.
// The position is in global coordinates, and the panel keeps the size it reports in showRect().
void BrowserWindow::placeDownloadsPanel() {
    if (!m_browser)
        return;
    DownloadManagerWidget* panel = m_browser->downloadManagerWidget();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    QRect rect = panel->showRect();
    // With the origin at (100, 50), a toolbar of 800x40 and a panel 300 wide, the top right corner
    // goes to (900, 90) and the left edge to 601, since QRect counts its right edge as part of the
    // width.
    rect.moveTopRight(QPoint(origin.x() + m_toolBar->width(), origin.y() + m_toolBar->height()));
    panel->setShowRect(rect);
    panel->setGeometry(rect);
}

void BrowserWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeDownloadsPanel();
}

// Null when the window was made without a manager, so callers must check.
BrowserManager* BrowserWindow::browser() const {
    return m_browser;
}

// Closing is accepted without asking. Deletion waits for the event loop, so code still on the
// stack, such as a handler that called close(), can finish with the window first.
void BrowserWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    deleteLater();
}

void BrowserWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}

// The panel is not a child of this window and would otherwise stay on screen after the window is
// hidden.
void BrowserWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    if (m_browser)
        m_browser->downloadManagerWidget()->hide();
}
