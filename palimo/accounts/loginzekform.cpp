// LoginZekForm: construction, page modes and their sizes, the title bar, placement, the page of
// another provider, the pop-up's hide timer, closing and destruction.
#include "accounts/loginzekform.h"

#include "accounts/zektitlewidget.h"
#include "foundation/data/sqlitehelp.h"
#include "foundation/process/processstate.h"
#include "foundation/services/accounttables.h"
#include "foundation/services/serviceurlmap.h"
#include "foundation/widgets/notices/escapecloser.h"
#include "foundation/widgets/frame/stylewidget.h"
#include "foundation/widgets/notices/toast.h"
#include "shell/window/mainwindow.h"
#include "web/showurlform.h"

#include <QCloseEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Looks up in two steps, page number to state name and name to size, so a new page mode needs an
// entry in both tables.
QSize pageSize(int page) {
    return g_loginPageSizes.value(g_loginStateNames.value(page));
}

// The label ends where the close button starts. In mode 0 with w = 400 it begins at 40 and is 308
// wide, ending at 348, which is w - 52. The 30-wide button then leaves 22 pixels at the right
// edge. Mode 1 gets the default geometry, as its bar stays hidden.
ZekTitleGeometry titleGeometry(int mode) {
    ZekTitleGeometry g;
    if (mode == 0) {
        const int w = pageSize(LoginZekForm::ZekLogin).width();
        g.bar = QRect(0, 0, w, 80);
        g.label = QRect(40, 30, w - 92, 30);
        g.closeButton = QRect(w - 52, 0, 30, 30);
        g.backButton = QRect(30, 30, 30, 30);
    } else if (mode == 2) {
        const int w = pageSize(LoginZekForm::LogoffForm).width();
        g.bar = QRect(0, 0, w, 60);
        g.label = QRect(20, 10, w - 72, 40);
        g.closeButton = QRect(w - 52, 5, 30, 30);
    }
    return g;
}
} // namespace

LoginZekForm::LoginZekForm(int mode, QWidget* parent)
    : QBaseShowDialog(parent, Qt::WindowFlags()), m_mode(mode) {
    setObjectName(QStringLiteral("LoginZekForm"));
    // The page mode must be settled before buildContent and resizeToPageMode, since both read it.
    // The pop-up picks its page from the sign-in state at construction.
    if (mode == 0)
        page = ZekLogin;
    else if (mode == 1)
        page = g_loginInfo.isValid ? Logined : NotLogin;
    else
        page = LogoffForm;
    m_closeTimer = new QTimer(this);
    buildContent();
    // The size has to be set before centring, because centerOnParent works from the window's own
    // width and height.
    resizeToPageMode(true);
    if (mode == 0 || mode == 2)
        centerOnParent();
    wire();
    setWindowFlags(windowFlags() | Qt::Tool);
    setAttribute(Qt::WA_StyledBackground);
    // The account card shows under the pointer without taking the keyboard.
    if (mode == 1)
        EscapeCloser::install(this, EscapeCloser::Key::Consumed);
}

LoginZekForm::~LoginZekForm() {
    if (m_mode != 1)
        return;
    // The pop-up goes with the main window: the stored account is checked again at next start.
    if (SqliteHelp* db = MainWindow::getSqliteHelp(MainWindow::instance()))
        db->exec(QStringLiteral("UPDATE user SET isValid=0 WHERE uid=%1;").arg(g_loginInfo.uid));
}

void LoginZekForm::buildContent() {
    m_page = new ShowUrlForm(this, false, false);
    m_page->setTitleBarVisible(false);
    m_page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_titleBar = new ZekTitleWidget(titleGeometry(m_mode), this);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setMargin(1); // room for the border the style sheet draws
    m_layout->setSpacing(0);
    m_layout->addWidget(m_titleBar);
    m_layout->addWidget(m_page);
    // Needs the page and the title bar to exist already, as it sets properties on both.
    applyPageMode();
    if (page == ZekLogin && m_mode == 0) {
        // The login page hides the custom title bar, so this window keeps the system frame and
        // title. The other windows are frameless.
        setWindowFlags(Qt::Dialog);
        setWindowTitle(QStringLiteral("登录"));
    } else {
        setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    }
}

void LoginZekForm::wire() {
    connect(m_page, &ShowUrlForm::transmitInvokeMethod, this,
            [this](int, qlonglong, const QString& name, const QVariantList& args) {
                onInvokeMethod(name, args);
            });
    // A close asked for by the page only hides the window, then brings the parent back to the
    // front.
    connect(m_page, &ShowUrlForm::clickCloseOnWeb, this, [this] {
        hide();
        if (QWidget* owner = parentWidget()) {
            owner->raise();
            owner->show();
        }
    });
    connect(this, &LoginZekForm::sigSendMessageToJS, m_page, &ShowUrlForm::sigSendMessageToJS);
    if (m_mode == 1) {
        // The timer covers the pointer's way from the user button to the pop-up. Entering the page
        // cancels the pending hide, and leaving the page hides at once without a new delay.
        connect(m_page, &ShowUrlForm::mouseInfoOnWeb, this, [this](const QString& name) {
            if (name == QLatin1String("ZekWebMouseEnter")) {
                m_closeTimer->stop();
            } else if (name == QLatin1String("ZekWebMouseLeave")) {
                m_closeTimer->stop();
                hide();
            }
        });
        connect(m_closeTimer, &QTimer::timeout, this, [this] {
            // A QTimer repeats by default, so stopping it here makes each start hide the pop-up
            // once.
            m_closeTimer->stop();
            hide();
        });
        // The pop-up ends here: with its title bar hidden it needs neither the button handlers nor
        // the dragging below.
        return;
    }
    if (m_mode == 0)
        connect(m_titleBar->backButton(), &QPushButton::clicked, this, [this] {
            // loadLoginPage changes the window flags, which hides a visible window, so it has to
            // be shown again afterwards.
            loadLoginPage();
            show();
        });
    connect(m_titleBar->closeButton(), &QPushButton::clicked, this, [this] {
        // The next showing starts from the login page, not from a provider's page.
        if (m_mode == 0)
            loadLoginPage();
        // Moving before hiding means that the next showing starts centred even if the user had
        // dragged the window away.
        raiseAndCenter();
        hide();
    });
    // The page reports a relative offset, which is added to the window's current position.
    connect(m_page, &ShowUrlForm::moveWithWeb, this, [this](QPoint offset) { move(pos() + offset); });
}

bool LoginZekForm::loadUrl(const QString& url) {
    return m_page->openUrl(url, false, QString(), false);
}

bool LoginZekForm::isUrlLoaded(const QString& url) const {
    return !url.isEmpty() && m_page->url() == url;
}

// With the title bar hidden, the page itself becomes the drag area and names this window as its
// host.
void LoginZekForm::applyZekLoginSteps() {
    m_page->setShowCloseButton(false);
    m_page->webDragEnabled = true;
    m_page->dragMovesSelf = false;
    m_page->hostWindow = this;
    // Repeated calls do no harm: Qt keeps one entry per filter object and just moves it to the
    // front.
    installEventFilter(m_page);
    m_titleBar->hide();
}

// The login page and the account centre each set up their bar completely and clear common.
// Registration and the remaining pages set only what differs, then share the block with the back
// button and the centred label. The pop-up skips all of this and just hides the bar.
void LoginZekForm::applyPageMode() {
    if (m_mode == 0 || m_mode == 2) {
        QLabel* label = m_titleBar->label();
        QPushButton* back = m_titleBar->backButton();
        QPushButton* close = m_titleBar->closeButton();
        bool common = true;
        if (page == ZekLogin) {
            applyZekLoginSteps();
            common = false;
        } else if (page == LogoffForm) {
            m_titleBar->setFixedSize(pageSize(LogoffForm).width(), 60);
            back->hide();
            close->show();
            label->setText(QStringLiteral("个人中心"));
            label->show();
            common = false;
        } else if (page == Register) {
            m_titleBar->setFixedSize(pageSize(Register).width(), 40);
            back->setGeometry(30, 0, 30, 30);
            close->show();
            label->hide();
        } else {
            close->hide();
            label->show();
            // The pages that reach this branch share the width of the QQ page, whichever provider
            // is shown.
            m_titleBar->setFixedSize(pageSize(QqLogin).width(), 80);
            back->setGeometry(30, 30, 30, 30);
        }
        if (common) {
            m_page->setShowCloseButton(false);
            m_page->webDragEnabled = false;
            m_page->dragMovesSelf = false;
            // Relies on the fixed size set above. A bar 400 wide and a label 308 wide put the
            // label at x = 46.
            label->move((m_titleBar->width() - label->width()) / 2, 40);
            back->setIconSize(back->size());
            back->show();
            m_titleBar->show();
        }
    }
    if (m_mode == 1)
        m_titleBar->hide();
}

void LoginZekForm::resizeToPageMode(bool apply) {
    if (apply)
        resize(pageSize(page));
}

bool LoginZekForm::loginPageReachable(QWidget* parent) {
    if (!g_serviceUrlMap.value(QStringLiteral("LoginPopupForm")).isEmpty())
        return true;
    // Without the account host the window would open empty: say why instead.
    Toast::instance().showTip(2, QStringLiteral("网络连接失败，请检查您的网络！"), parent);
    return false;
}

void LoginZekForm::loadLoginPage() {
    const QString url = g_serviceUrlMap.value(QStringLiteral("LoginPopupForm"));
    // The page is left alone if the login address was the last one requested. After a provider's
    // page the address differs, so the login page is loaded again.
    if (!isUrlLoaded(url))
        loadUrl(url);
    page = ZekLogin;
    // This replaces the whole flag set, removing the frameless hint that openThirdLoginPage sets.
    setWindowFlags(Qt::Dialog);
    if (m_mode == 0 || m_mode == 2)
        applyZekLoginSteps();
    else
        m_titleBar->hide();
}

void LoginZekForm::centerOnParent() {
    QWidget* owner = parentWidget();
    if (!owner)
        return;
    // The window is top level, so the spot is worked out in the parent's coordinates and then
    // mapped to the screen. A parent of 1000 by 600 has its centre at (499, 299), so a window of
    // 400 by 300 goes to (299, 149) within it.
    const QPoint centre = owner->rect().center();
    move(owner->mapToGlobal(QPoint(centre.x() - width() / 2, centre.y() - height() / 2)));
}

void LoginZekForm::raiseAndCenter() {
    raise();
    centerOnParent();
}

void LoginZekForm::openThirdLoginPage(const QString& json) {
    const QJsonObject request = QJsonDocument::fromJson(json.toUtf8()).object();
    const QString url = request.value("url").toString();
    const QString op = request.value("op").toString();
    if (op.compare("login", Qt::CaseInsensitive) == 0 && request.contains("type")) {
        const QString type = request.value("type").toString().toLower();
        const struct {
            const char* type;
            const char* label;
            int page;
        } providers[] = {{"qq", "使用QQ账号登录", QqLogin},
                         {"weixin", "微信登录", WeixinLogin},
                         {"sina", "使用微博账号登录", SinaLogin},
                         {"vozari", "使用Vozari账号登录", VozariLogin}};
        // The type was lower-cased above, so "QQ" matches "qq". An unknown type matches no entry
        // and leaves the page mode and the label text as they were.
        for (const auto& p : providers) {
            if (type == QLatin1String(p.type)) {
                m_titleBar->label()->setText(QString::fromUtf8(p.label));
                page = p.page;
            }
        }
    } else if (op.compare("register", Qt::CaseInsensitive) == 0) {
        page = Register;
        m_titleBar->label()->setText(QStringLiteral("用户注册"));
    }
    // Must follow the choice of page, since the bar is laid out from it.
    applyPageMode();
    // These pages use the custom bar with its back button, so the system frame goes. Changing the
    // flags hides a visible window, hence the show() at the end.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    m_page->openUrl(url, false, QString(), true);
    show();
}

void LoginZekForm::startCloseTimer(int ms) {
    // Starting a running timer restarts it, so the delay counts from the latest call.
    m_closeTimer->start(ms);
}

void LoginZekForm::stopCloseTimer() {
    m_closeTimer->stop();
}

void LoginZekForm::verifyUser(const QString& json) {
    // The code must be a JSON number. Malformed JSON, a missing code or the string "200" all read
    // as 0, and the window stays open.
    if (QJsonDocument::fromJson(json.toUtf8()).object().value("code").toInt() == 200)
        hide();
}

void LoginZekForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawStyledBackground(this, painter);
}

void LoginZekForm::closeEvent(QCloseEvent* event) {
    // Refusing the event keeps the window and its loaded page alive for the next showing, and a
    // call to close() ends in the same hide.
    event->ignore();
    hide();
}
