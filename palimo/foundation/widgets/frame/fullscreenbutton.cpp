/*
 * Builds a small dialog with three buttons and turns mouse and key input into two signals, leaving
 * the page and full-screen work to whoever connects to them. The dialog filters its buttons' mouse
 * events, so it sees a press, move or release before the button does. A press starts the page
 * button's timer, a drag moves the dialog and can stop that timer, and a release either stops it
 * or is swallowed. The pressed and dragged flags and the last position carry this state from one
 * event to the next.
 */
#include "foundation/widgets/frame/fullscreenbutton.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

namespace {

QPushButton* barButton(QWidget* parent, const char* name, int w, int h, int pointSize) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFixedSize(w, h);
    QFont font = b->font();
    font.setPointSize(pointSize);
    b->setFont(font);
    // Push buttons in a dialog are auto-default, so without this Enter could press one of them.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

// The timers get no parent here, so the destructor has to delete them.
FullscreenButton::FullscreenButton(QWidget* parent)
    : QDialog(parent), m_preTimer(new QTimer), m_nextTimer(new QTimer) {
    setObjectName(QStringLiteral("FullscreenButton"));
    // A coarse timer may fire up to 5 % early, which would cut the one-second hold short.
    m_preTimer->setTimerType(Qt::PreciseTimer);
    m_nextTimer->setTimerType(Qt::PreciseTimer);
    resize(155, 45);
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(4, 4, 4, 4);
    m_pre = barButton(this, "pushButton_pre", 20, 20, 11);
    m_pre->setIconSize(QSize(20, 20));
    m_pre->setAutoRepeat(false);
    m_next = barButton(this, "pushButton_next", 20, 20, 11);
    m_next->setIconSize(QSize(20, 20));
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedSize(2, 16);
    line->setStyleSheet(QStringLiteral("border-color: rgb(255, 255, 255); border-right-color: "
                                       "rgb(255, 255, 255); gridline-color: rgb(255, 255, 255);"));
    m_full = barButton(this, "pushButton_full", 70, 30, 14);
    m_full->setText(QStringLiteral("退出全屏"));
    layout->addWidget(m_pre, 0, Qt::AlignVCenter);
    layout->addWidget(m_next, 0, Qt::AlignVCenter);
    layout->addWidget(line);
    layout->addWidget(m_full, 0, Qt::AlignVCenter);

    for (QPushButton* b : {m_full, m_pre, m_next})
        b->installEventFilter(this);
    connect(m_full, &QPushButton::clicked, this, &FullscreenButton::leaveFullscreen);
    connect(m_pre, &QPushButton::clicked, this, &FullscreenButton::prePagePart_bigSetp);
    connect(m_next, &QPushButton::clicked, this, &FullscreenButton::nextPagePart_bigSetp);
    // The lambda lets the default step of 1 apply, which a direct connection to the slot could not
    // do.
    connect(m_preTimer, &QTimer::timeout, this, [this] { prePagePart(); });
    connect(m_nextTimer, &QTimer::timeout, this, [this] { nextPagePart(); });
}

FullscreenButton::~FullscreenButton() {
    delete m_preTimer;
    delete m_nextTimer;
}

void FullscreenButton::leaveFullscreen() { emit clickOnFBtn(); }

// The first timeout comes from the 1000 ms start; setting 80 here on the running timer makes the
// next ones follow every 80 ms. Called while the timer is stopped, it sets the interval but starts
// nothing.
void FullscreenButton::prePagePart(int step) {
    m_preTimer->setInterval(80);
    emit preNextPagePart(1, step);
}

void FullscreenButton::nextPagePart(int step) {
    m_nextTimer->setInterval(80);
    emit preNextPagePart(2, step);
}

void FullscreenButton::prePagePart_bigSetp() {
    m_preTimer->setInterval(80);
    emit preNextPagePart(1, 10);
}

void FullscreenButton::nextPagePart_bigSetp() {
    m_nextTimer->setInterval(80);
    emit preNextPagePart(2, 10);
}

// Escape is kept from QDialog, which would reject and hide the dialog; the signal goes out
// instead.
void FullscreenButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        emit clickOnFBtn();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Null for the full-screen button, which can be dragged but has no hold to repeat.
QTimer* FullscreenButton::timerFor(QObject* button) const {
    if (button == m_pre)
        return m_preTimer;
    if (button == m_next)
        return m_nextTimer;
    return nullptr;
}

bool FullscreenButton::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                         type == QEvent::MouseButtonRelease;
    if ((watched != m_pre && watched != m_next && watched != m_full) || !isMouse)
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    QTimer* timer = timerFor(watched);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        m_pressed = true;
        m_dragged = false;
        // Screen coordinates, because the dialog moves under the cursor during a drag and
        // positions local to the button would shift with it.
        m_lastPos = mouse->screenPos();
        if (timer)
            timer->start(1000);
    } else if (type == QEvent::MouseMove && m_pressed) {
        const QPointF at = mouse->screenPos();
        if (at.x() >= 0 || at.y() >= 0) {
            const QPoint moved = pos() + QPoint(int(at.x() - m_lastPos.x()),
                                                int(at.y() - m_lastPos.y()));
            qInfo() << "full screen button pos " << "start:" << m_lastPos << "end:" << at
                    << "pos int parent" << pos();
            move(moved);
            // Each move adds only the newest step: screen x 500, 507, 510 shifts the dialog by 7,
            // then 3.
            m_lastPos = at;
            if (qAbs(moved.x()) > 3 || qAbs(moved.y()) > 3) {
                m_dragged = true;
                if (timer)
                    timer->stop();
            }
        }
    } else if (type == QEvent::MouseButtonRelease && m_pressed) {
        m_pressed = false;
        if (m_dragged)
            return true;  // a drag is not a click
        // Runs before the button emits clicked, so a 200 ms press gives only the single 10-part
        // step.
        if (timer)
            timer->stop();
    }
    return QDialog::eventFilter(watched, event);
}
