#include "accounts/loginzekform.h"

#include "web/showurlform.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

LoginZekForm::LoginZekForm(int key, QWidget* parent) : QDialog(parent), m_key(key) {
    setObjectName(QStringLiteral("LoginZekForm"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_page = new ShowUrlForm(this);
    layout->addWidget(m_page);
    connect(this, &LoginZekForm::sigSendMessageToJS, m_page, &ShowUrlForm::sigSendMessageToJS);
    m_closeTimer = new QTimer(this);
    m_closeTimer->setSingleShot(true);
    connect(m_closeTimer, &QTimer::timeout, this, &QWidget::hide);
}

LoginZekForm::~LoginZekForm() = default;

void LoginZekForm::loadUrl(const QString& url) {
    m_page->openUrl(url);
}

bool LoginZekForm::isUrlLoaded(const QString& url) const {
    return !url.isEmpty() && m_page->url() == url;
}

void LoginZekForm::raiseAndCenter() {
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QRect area = owner ? owner->frameGeometry() : QRect();
    if (area.isEmpty() && QGuiApplication::primaryScreen())
        area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame = geometry();
    frame.moveCenter(area.center());
    move(frame.topLeft());
    raise();
    activateWindow();
}

void LoginZekForm::startCloseTimer(int ms) {
    m_closeTimer->start(ms);
}

void LoginZekForm::stopCloseTimer() {
    m_closeTimer->stop();
}

void LoginZekForm::handleAccountCommand(const QString& json) {
    m_lastCommand = json;
}
