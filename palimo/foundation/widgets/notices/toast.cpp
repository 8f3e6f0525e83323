#include "foundation/widgets/notices/toast.h"

#include "foundation/widgets/notices/escapecloser.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimerEvent>
#include <QVariant>

ToastDlg::ToastDlg() : QDialog(nullptr) {
    setObjectName(QStringLiteral("toastDlg"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("infoIcon"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("infoText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_close = new QLabel(this);
    m_close->setObjectName(QStringLiteral("closeBtn"));
    m_close->setStyleSheet(QStringLiteral("background:transparent"));
    m_close->installEventFilter(this);
    layout->addWidget(m_icon, 0);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_close, 0);
    EscapeCloser::install(this, EscapeCloser::Key::PassedOn);
}

void ToastDlg::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    emit painted();
}

bool ToastDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_close && event->type() == QEvent::MouseButtonRelease)
        accept();
    return QDialog::eventFilter(watched, event);
}

Toast& Toast::instance() {
    static Toast toast;
    return toast;
}

Toast::Toast() : m_dlg(makeDialog()) {}

ToastDlg* Toast::makeDialog() {
    auto* dlg = new ToastDlg;
    connect(dlg, &ToastDlg::painted, this, &Toast::startTimeOnScreen);
    return dlg;
}

Toast::~Toast() {
    // Static destruction runs after main: a widget may only be deleted while the application
    // object still exists; otherwise the process is ending and the memory goes with it.
    if (QCoreApplication::instance())
        delete m_dlg.data();
}

ToastDlg* Toast::dialog() {
    if (!m_dlg)
        m_dlg = makeDialog();  // the last parent took the old one with it
    return m_dlg;
}

Qt::WindowFlags Toast::windowFlags() const {
    return m_dlg ? m_dlg->windowFlags() : Qt::WindowFlags();
}

void Toast::setWindowFlags(Qt::WindowFlags flags) {
    if (flags != Qt::WindowFlags())
        dialog()->setWindowFlags(flags);
}

void Toast::showTip(int kind, const QString& text, QWidget* parent) {
    ToastDlg* dlg = dialog();
    const char* name = kind == 1 ? "info" : kind == 2 ? "warn" : "error";
    dlg->setProperty("kind", QString::fromLatin1(name));
    dlg->text()->setText(text);
    dlg->ensurePolished();  // the sheet's font, not the default one, sets the width
    const int advance = QFontMetrics(dlg->font()).horizontalAdvance(text);

    QLabel* icon = dlg->icon();
    icon->ensurePolished();
    icon->style()->unpolish(icon);
    icon->style()->polish(icon);
    dlg->text()->style()->unpolish(dlg->text());
    dlg->text()->style()->polish(dlg->text());
    dlg->setMaximumWidth(4 * qMax(icon->maximumWidth(), 20) + advance);

    dlg->setWindowFlags(dlg->windowFlags() | Qt::WindowStaysOnTopHint);
    // Inside a parent that is no longer shown (a closed pop-up, a hidden panel) the notice
    // would not be seen: it becomes a window of its own again, placed anew.
    QWidget* holder = dlg->parentWidget();
    if (!parent && holder && !holder->isVisible()) {
        dlg->setParent(nullptr, dlg->windowFlags() | Qt::Dialog);
        dlg->setAttribute(Qt::WA_Moved, false);
    }
    if (parent) {
        dlg->setParent(parent, dlg->windowFlags() & ~Qt::WindowType_Mask);
        dlg->adjustSize();
        dlg->move((parent->width() - dlg->width()) / 2, (parent->height() - dlg->height()) / 2);
    }
    dlg->show();
    // Inside a parent it stands where it was first put among the parent's children: whatever the
    // parent gained since (a page, a panel) would cover it.
    dlg->raise();
    dlg->update(); // a notice replacing one that looks the same is drawn anew all the same

    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = 0;
    m_timeDue = true;
}

void Toast::startTimeOnScreen() {
    if (!m_timeDue)
        return;
    m_timeDue = false;
    m_timerId = startTimer(1000, Qt::CoarseTimer);
}

void Toast::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId)
        return;
    killTimer(m_timerId);
    m_timerId = 0;
    if (m_dlg)
        m_dlg->accept();
}
